// SPDX-License-Identifier: GPL-2.0-or-later
// The program's one pseudo-random generator.
#pragma once

#include <cstdint>

// Seeds the generator from the time of day.
void SeedRandom();
// Seeds the generator with a fixed value (tests and tools).
void SeedRandomWith(std::uint32_t seed);
// A uniform integer from 0 to n - 1; advances the generator on every call, also for n = 1.
// n = 0 gives 0 (and still takes its draw).
std::uint16_t RandomBelow(std::uint16_t n);
