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

// The score with only the drum voice's strokes of the drums in `drumMask` (a bit per bgmc::Drum)
// left, so that one drum can be heard, and measured, on its own.
bgmc::Score SoloDrums(const bgmc::Score& score, int drumMask);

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

// Root mean square of what passes a band from `lowHz` to `highHz` (fourth-order Butterworth
// high- and low-pass, 0.5 dB down at an octave band's centre and 12 dB at the next one's; a
// `lowHz` of 0 is a low-pass alone), in dB relative to 32,768.
double BandDecibels(std::span<const std::int16_t> samples, double lowHz, double highHz);
// The octave bands a report lists: the sub-sonic part below 20 Hz, then octaves from 63 Hz
// to 8 kHz by their centres (each from centre / sqrt 2 to centre * sqrt 2).
struct Band {
    const char* name;
    double lowHz;
    double highHz;
};
std::vector<Band> ReportBands();

// The largest magnitude of the mean over any window of `windowSamples` (stepped by a tenth of
// it), relative to full scale: the DC a listener's speaker would be pushed by.
double LargestWindowMean(std::span<const std::int16_t> samples, std::size_t windowSamples);

// The samples of `span`, cut to what `samples` holds.
std::span<const std::int16_t> Part(std::span<const std::int16_t> samples, const SectionSpan& span);

}  // namespace bgmlevels
