// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/DcBlocker.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int FractionBits = 16;
constexpr std::int64_t One = std::int64_t{1} << FractionBits;
// The mean moves by a = 2 pi 20 / 49,716 of the distance to each new sample. The output,
// x[n] - m[n], is then p (x[n] - x[n-1]) / (1 - p z^-1) with the pole p = 1 - a: -3 dB at
// 20 Hz, -0.05 dB at 200 Hz, and within 0.02 dB of unity from 500 Hz up.
constexpr std::int64_t Step = 166;  // a in 16 bits

}  // namespace

void DcBlocker::Filter(std::span<std::int16_t> samples) {
    for (std::int16_t& sample : samples) {
        const std::int64_t input = sample;
        // An arithmetic shift of a signed value is defined (C++20); adding half first rounds
        // to nearest, so the mean settles on the input rather than creeping one way.
        mean_ += (Step * ((input << FractionBits) - mean_) + One / 2) >> FractionBits;
        // The mean to the nearest even number.
        const std::int64_t offset = ((mean_ + One) >> (FractionBits + 1)) * 2;
        sample = static_cast<std::int16_t>(std::clamp<std::int64_t>(input - offset, -32768, 32767));
    }
}

void DcBlocker::Reset() {
    mean_ = 0;
}

}  // namespace platform
