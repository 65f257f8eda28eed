// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SoundBlasterDsp.h"

namespace platform {

void SoundBlasterDsp::WriteReset(std::uint8_t value) {
    const bool high = (value & 1) != 0;
    // The falling edge of the pulse ends the reset; the DSP then has its ready byte waiting.
    if (resetHigh_ && !high) {
        dataWaiting_ = true;
    }
    if (high) {
        dataWaiting_ = false;
    }
    resetHigh_ = high;
}

std::uint8_t SoundBlasterDsp::ReadData() {
    if (!dataWaiting_) {
        return 0xFF;
    }
    dataWaiting_ = false;
    return ReadyByte;
}

}  // namespace platform
