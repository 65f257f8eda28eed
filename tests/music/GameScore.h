// SPDX-License-Identifier: GPL-2.0-or-later
// The game's own score, parsed, for the tests that judge the song as written and as heard.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "tools/bgmc/ScoreParser.h"

namespace musictest {

inline bgmc::Score GameScore() {
    std::ifstream in(std::string(KUVO_SOURCE_DIR) + "/assets/music/Kuvo.score");
    std::stringstream text;
    text << in.rdbuf();
    return bgmc::ParseScore(text.str());
}

}  // namespace musictest
