// SPDX-License-Identifier: GPL-2.0-or-later
// Writes a Score as score text, so that an imported song can be edited further: read back by
// ParseScore, it arranges to the same register writes.
#pragma once

#include <string>

#include "tools/bgmc/Score.h"

namespace bgmc {

// `comment` opens the text as comment lines. Lengths are spelled in the score's durations,
// tied across bar lines; throws ScoreError for a length that no sum of durations makes.
std::string WriteScore(const Score& score, const std::string& comment = "");

}  // namespace bgmc
