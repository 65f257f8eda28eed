// SPDX-License-Identifier: GPL-2.0-or-later
// A song's register writes as a DRO 2.0 file, played by the game's own sequencer and timer.
#pragma once

#include <cstdint>
#include <string>

namespace bgmplay {

struct DroResult {
    std::string error;  // empty on success
    double seconds = 0;
    std::size_t writes = 0;
};

// One pass of the song (or `seconds` of it, when above 0) into `droName`.
DroResult ExportDro(const std::string& songName, const std::string& droName, double seconds);

}  // namespace bgmplay
