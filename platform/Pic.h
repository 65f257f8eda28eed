// SPDX-License-Identifier: GPL-2.0-or-later
// The 8259 interrupt controller, as far as IRQ0 goes: a request latch and an in-service bit
// that the handler's end of interrupt (0x20 to port 0x20) clears. A request that arrives while
// one is still waiting is lost, as on the chip.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t PicPort = 0x20;

class Pic {
  public:
    void RequestIrq0() { requested_ = true; }
    // A request is waiting and nothing is in service: take it into service.
    bool BeginIrq0();
    // The processor could not take it after all: it waits again.
    void PostponeIrq0();
    // Port 0x20. A non-specific end of interrupt ends the one in service.
    void WriteCommand(std::uint8_t command);

    bool Requested() const { return requested_; }
    bool InService() const { return inService_; }

  private:
    bool requested_ = false;
    bool inService_ = false;
};

}  // namespace platform
