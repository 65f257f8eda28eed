// SPDX-License-Identifier: GPL-2.0-or-later
// The palette as a GIMP palette file (.gpl), which paint programs load and save: 256 lines of
// red, green and blue at 8 bits, in index order.
#pragma once

#include <cstdint>
#include <string>

#include "tools/kuvodat/Palette.h"

namespace kuvodat {

// The nearest 6-bit DAC level of an 8-bit component. It undoes png::Expand6To8 exactly, and
// takes any other value to the level the game would show for it.
constexpr std::uint8_t To6Bit(int value8) {
    return static_cast<std::uint8_t>((value8 * 63 + 127) / 255);
}

// Each returns an empty string on success, else a message that names the file (and the line).
std::string WriteGimpPalette(const std::string& path, const Palette& palette);
std::string ReadGimpPalette(const std::string& path, Palette& palette);

}  // namespace kuvodat
