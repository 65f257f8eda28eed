// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Noise.h"

#include <algorithm>
#include <cmath>

namespace kuvodat {

// Mixes coordinates and a seed into a repeatable number, from which the random values and the
// smooth noise are built; dithering uses a fixed matrix instead. No state is kept, so a pixel's
// value does not depend on the order of painting.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h = (h ^ (h >> 16)) * 0x7FEB352Du;
    h = (h ^ (h >> 15)) * 0x846CA68Bu;
    return h ^ (h >> 16);
}

double Random01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    // The top 24 bits over 2^24 give at most 16777215 / 16777216, so 1 is never reached.
    return static_cast<double>(Hash(x, y, seed) >> 8) / 16777216.0;
}

double BayerThreshold(int x, int y) {
    static constexpr int Matrix[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (Matrix[y & 3][x & 3] + 0.5) / 16.0;
}

double PeriodicNoise(double x, double y, int period, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto wrap = [period](double v) {
        // % keeps the sign of v: with period 8, -1 stays -1 and is moved to 7. The period must be
        // above zero.
        const int i = static_cast<int>(v) % period;
        return i < 0 ? i + period : i;
    };
    const int x0 = wrap(fx);
    const int y0 = wrap(fy);
    const int x1 = (x0 + 1) % period;
    const int y1 = (y0 + 1) % period;
    const auto smooth = [](double t) { return t * t * (3.0 - 2.0 * t); };
    const double tx = smooth(x - fx);
    const double ty = smooth(y - fy);
    const double a = Random01(x0, y0, seed);
    const double b = Random01(x1, y0, seed);
    const double c = Random01(x0, y1, seed);
    const double d = Random01(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

int DitherLevel(double level, int x, int y, int count) {
    // Level 2.3 becomes 3 where the threshold is at least 0.7, which is 5 pixels of every 16, and
    // 2 elsewhere.
    const int whole = static_cast<int>(std::floor(level + BayerThreshold(x, y)));
    return std::clamp(whole, 0, count - 1);
}

}  // namespace kuvodat
