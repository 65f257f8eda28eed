// SPDX-License-Identifier: GPL-2.0-or-later
// bgmc as outside input: a score is refused with a message that names its line, or it becomes
// a song that passes the player's check. Only ScoreError may stop the compiler; anything else
// escaping, and any fault under the sanitizers, is a finding.
//
// Input: the score's text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/ScoreParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        std::vector<std::string> warnings;
        const bgmc::Score score = bgmc::ParseScore(text, &warnings);
        const std::vector<std::uint8_t> song = bgmc::WriteBgm(bgmc::Arrange(score));
        fuzzsupport::Require(CheckSongFile(song).fault == SongFault::None);
    } catch (const bgmc::ScoreError&) {
    }
    return 0;
}
