// SPDX-License-Identifier: GPL-2.0-or-later
// Channel 0 of the 8253/8254 programmable interval timer, the one wired to IRQ0.
//
// The timer keeps no time of its own: whoever owns the clock (the sound chain, which counts
// audio samples) advances it by input cycles and learns when its output fires. Channels 1 and
// 2 (refresh and speaker) are not modelled.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint32_t PitClockHz = 1'193'182;

class Pit {
  public:
    // Port 0x43. A control word for channel 0 stops its counter until the new count is
    // written in full; counter-latch commands and other channels leave it running.
    void WriteControl(std::uint8_t control);
    // Port 0x40: the count's low byte, high byte or both in turn, as the control word chose.
    void WriteCounter(std::uint8_t value);

    bool Running() const { return running_; }
    // 0 stands for 65,536, as in the chip.
    std::uint16_t Divisor() const { return divisor_; }
    std::uint32_t Period() const { return divisor_ == 0 ? 65'536u : divisor_; }
    // Input cycles until the output next fires (its period after a fresh start); only while
    // running.
    std::uint32_t CyclesUntilFire() const { return remaining_; }
    // Runs `cycles` input cycles, at most CyclesUntilFire() of them; true when the output fired
    // at the last one.
    bool Advance(std::uint32_t cycles);

  private:
    void Start();

    std::uint16_t divisor_ = 0;
    std::uint32_t remaining_ = 65'536;
    std::uint8_t accessMode_ = 3;  // 1 low byte, 2 high byte, 3 low then high
    bool highByteNext_ = false;
    std::uint8_t pendingLow_ = 0;
    // As the BIOS leaves it: counting 65,536 cycles a period.
    bool running_ = true;
};

}  // namespace platform
