// SPDX-License-Identifier: GPL-2.0-or-later
// The coupling capacitor of a sound card's output: a first-order high-pass with its corner at
// 20 Hz, so that the DC and the sub-sonic drift an FM chip puts out (its half-sine waveforms
// and struck drums sit off zero) never reach the speaker, while everything audible passes
// unchanged. The chip's own samples are left as they are; this filters the stream after it.
//
// It takes from each sample the stream's running mean (a first-order low-pass at 20 Hz, which
// makes the whole a first-order high-pass), rounded to an even number: the low bit of every
// sample stays as the chip made it, so the stream keeps the chip's own grain (one emulator's
// samples are all even, the other's are not), which is how a listener's capture still tells
// the emulators apart.
//
// Integer arithmetic throughout: the filter gives the same samples on every host and compiler,
// so a capture, the web page and the native render of one song stay comparable sample for
// sample. Each audio stream owns one, since its state is that stream's recent past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

class DcBlocker {
  public:
    // The corner frequency the coefficient in DcBlocker.cpp gives at the chip's 49,716 Hz.
    static constexpr double CornerHz = 20.0;

    void Filter(std::span<std::int16_t> samples);
    // Forgets the past: the next sample is taken as following silence.
    void Reset();

  private:
    // The running mean with 16 bits below the sample's unit, so that its slow movement is
    // not lost to rounding.
    std::int64_t mean_ = 0;
};

}  // namespace platform
