// SPDX-License-Identifier: GPL-2.0-or-later
// The balance of a score as a figure: each voice rendered on its own through the game's player
// and its loudness measured, A-weighted, over every section the pass plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/bgmc/Score.h"

namespace bgmlevels {

// The score with the notes of every voice but `voices` taken out. Each voice keeps its channels
// and instrument, so the chip is set up exactly as for the whole song.
bgmc::Score Solo(const bgmc::Score& score, const std::set<std::string>& voices);

// One pass of the score, compiled and played by the game's own sequencer and emulated OPL2.
std::vector<std::int16_t> RenderPass(const bgmc::Score& score);

// Where each section of the pass lies in a rendering of it, by the player's tempo plan.
struct SectionSpan {
    std::string name;
    std::size_t firstSample = 0;
    std::size_t endSample = 0;
};
std::vector<SectionSpan> SectionSpans(const bgmc::Score& score);

// Root mean square after A-weighting (0 dB at 1 kHz), in dB relative to 32,768; -200
// for silence.
double AWeightedDecibels(std::span<const std::int16_t> samples);
// Largest magnitude in dB relative to full scale.
double PeakDecibels(std::span<const std::int16_t> samples);

// The samples of `span`, cut to what `samples` holds.
std::span<const std::int16_t> Part(std::span<const std::int16_t> samples, const SectionSpan& span);

}  // namespace bgmlevels
