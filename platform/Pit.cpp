// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Pit.h"

namespace platform {

// Programs the counter of channel 0 and counts it down. A control word picks how the count's bytes
// arrive and stops the counter, WriteCounter puts the divisor together and starts the counter once
// it is complete, and Advance then uses up the period.
void Pit::WriteControl(std::uint8_t control) {
    const auto channel = static_cast<std::uint8_t>(control >> 6);
    const auto access = static_cast<std::uint8_t>((control >> 4) & 3);
    if (channel != 0 || access == 0) {
        return;  // another channel, a read-back or a latch command
    }
    accessMode_ = access;
    highByteNext_ = access == 2;
    running_ = false;
}

void Pit::WriteCounter(std::uint8_t value) {
    switch (accessMode_) {
        case 1:
            divisor_ = value;
            Start();
            break;
        case 2:
            divisor_ = static_cast<std::uint16_t>(value << 8);
            Start();
            break;
        default:
            if (!highByteNext_) {
                pendingLow_ = value;
                highByteNext_ = true;
            } else {
                // The low byte has waited in pendingLow_: 0x34 then 0x12 gives 0x1234, and two
                // zero bytes give a period of 65,536.
                divisor_ = static_cast<std::uint16_t>(pendingLow_ | value << 8);
                highByteNext_ = false;
                Start();
            }
            break;
    }
}

void Pit::Start() {
    remaining_ = Period();
    running_ = true;
}

bool Pit::Advance(std::uint32_t cycles) {
    if (!running_ || cycles == 0) {
        return false;
    }
    if (cycles < remaining_) {
        remaining_ -= cycles;
        return false;
    }
    // The next period starts in full: cycles beyond remaining_ are not carried over into it.
    remaining_ = Period();
    return true;
}

}  // namespace platform
