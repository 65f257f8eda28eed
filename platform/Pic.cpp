// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Pic.h"

namespace platform {

bool Pic::BeginIrq0() {
    if (!requested_ || inService_) {
        return false;
    }
    requested_ = false;
    inService_ = true;
    return true;
}

void Pic::PostponeIrq0() {
    inService_ = false;
    requested_ = true;
}

void Pic::WriteCommand(std::uint8_t command) {
    // OCW2 with the EOI bit: 0x20 non-specific, 0x60 specific for IRQ0.
    if (command == 0x20 || command == 0x60) {
        inService_ = false;
    }
}

}  // namespace platform
