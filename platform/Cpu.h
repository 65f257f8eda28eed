// SPDX-License-Identifier: GPL-2.0-or-later
// The processor's interrupt flag and vector table, kept so that the main program and an
// interrupt handler never run at the same time, although the handler is entered from another
// thread (the audio callback clocks the timer).
//
// A running handler holds the gate for its whole run, whatever it does with the interrupt flag
// inside, so the interrupted program stays suspended as on a uniprocessor. The main program's
// CLI and its vector calls take the gate too, so they wait for a handler running elsewhere. The
// flag itself is per thread: inside a handler it tells whether a nested interrupt may enter on
// that thread.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "platform/Platform.h"

namespace platform {

class Cpu {
  public:
    Cpu();

    bool InterruptsEnabled() const;
    void DisableInterrupts();
    void EnableInterrupts();
    InterruptState SaveAndDisableInterrupts();
    void RestoreInterrupts(InterruptState saved);

    InterruptHandler GetVector(std::uint8_t vector);
    void SetVector(std::uint8_t vector, InterruptHandler handler);
    void CallAsInterrupt(InterruptHandler handler);

    // Enters the handler of `vector` on the calling thread, as the hardware would: only when
    // no other thread holds the gate and this thread's interrupt flag is set. Returns false when
    // the interrupt could not be taken now (the caller keeps it pending).
    bool TryDeliverInterrupt(std::uint8_t vector);

    // How many handlers are running on the calling thread (0 in the main program).
    int InterruptDepth() const;

  private:
    void RunHandler(InterruptHandler handler);

    std::recursive_mutex gate_;
    std::array<InterruptHandler, 256> vectors_{};
};

}  // namespace platform
