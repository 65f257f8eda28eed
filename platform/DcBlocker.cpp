// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/DcBlocker.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int FractionBits = 16;
constexpr std::int64_t One = std::int64_t{1} << FractionBits;
// y[n] = g (x[n] - x[n-1]) + p y[n-1]: the pole p = 1 - 2 pi 20 / 49,716 and the gain
// g = (1 + p) / 2, which makes the response exactly 1 at half the sample rate and within
// 0.05 dB of it from 200 Hz up. Rounded to 16 bits: the corner lands at 20.0 Hz.
constexpr std::int64_t Pole = 65'370;
constexpr std::int64_t Gain = (One + Pole) / 2;

}  // namespace

void DcBlocker::Filter(std::span<std::int16_t> samples) {
    for (std::int16_t& sample : samples) {
        const std::int32_t input = sample;
        // An arithmetic shift of a signed value is defined (C++20); adding half first rounds
        // to nearest, so the state settles at zero rather than creeping one way.
        const std::int64_t output =
            Gain * (input - previousInput_) + ((Pole * previousOutput_ + One / 2) >> FractionBits);
        previousInput_ = input;
        previousOutput_ = output;
        const std::int64_t rounded = (output + One / 2) >> FractionBits;
        sample = static_cast<std::int16_t>(std::clamp<std::int64_t>(rounded, -32768, 32767));
    }
}

void DcBlocker::Reset() {
    previousInput_ = 0;
    previousOutput_ = 0;
}

}  // namespace platform
