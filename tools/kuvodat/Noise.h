// SPDX-License-Identifier: GPL-2.0-or-later
// Deterministic noise and ordered dithering: the same build always paints the same pixels.
#pragma once

#include <cstdint>

namespace kuvodat {

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed);
// Uniform in [0, 1).
double Random01(std::int32_t x, std::int32_t y, std::uint32_t seed);
// The 4 x 4 Bayer threshold of pixel (x, y), in (0, 1).
double BayerThreshold(int x, int y);
// Smooth value noise in [0, 1) that repeats every `period` units on both axes.
double PeriodicNoise(double x, double y, int period, std::uint32_t seed);
// Turns a shade level (0 = darkest) into a whole shade, dithering the fraction with the Bayer
// pattern; clamped to 0..count-1.
int DitherLevel(double level, int x, int y, int count);

}  // namespace kuvodat
