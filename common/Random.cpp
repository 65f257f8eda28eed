// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Random.h"

#include "platform/Platform.h"

namespace {
// xorshift32: small, fast, and every seed but 0 runs through the full period.
std::uint32_t RandomState = 0x2545F491u;

std::uint32_t NextRandom() {
    std::uint32_t x = RandomState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    RandomState = x;
    return x;
}
}  // namespace

void SeedRandomWith(std::uint32_t seed) {
    // Spread the starting value so that neighbouring tick counts start far apart; never leave
    // the state at 0, where xorshift stays.
    std::uint32_t s = seed * 0x9E3779B9u + 0x7F4A7C15u;
    RandomState = s != 0 ? s : 0x2545F491u;
    NextRandom();
}

void SeedRandom() {
    SeedRandomWith(platform::TimeOfDayTicks());
}

std::uint16_t RandomBelow(std::uint16_t n) {
    // Multiply-shift instead of a remainder: uniform enough for n far below 2^32.
    const std::uint64_t r = NextRandom();
    return static_cast<std::uint16_t>((r * n) >> 32);
}
