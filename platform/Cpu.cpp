// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Cpu.h"

namespace platform {
namespace {

// Per-thread processor context. `flagHeld` says this thread holds one count of the gate on
// behalf of a clear interrupt flag (taken by CLI in the main program, or by CLI after an STI
// inside a handler); a handler entered by an interrupt starts with the flag clear but holds the
// gate through the delivery, not through the flag.
struct ThreadContext {
    bool interruptFlag = true;
    bool flagHeld = false;
    int depth = 0;
};
thread_local ThreadContext Context;

}  // namespace

Cpu::Cpu() = default;

bool Cpu::InterruptsEnabled() const {
    return Context.interruptFlag;
}

void Cpu::DisableInterrupts() {
    if (!Context.interruptFlag) return;
    gate_.lock();
    Context.interruptFlag = false;
    Context.flagHeld = true;
}

void Cpu::EnableInterrupts() {
    if (Context.interruptFlag) return;
    Context.interruptFlag = true;
    if (Context.flagHeld) {
        Context.flagHeld = false;
        gate_.unlock();
    }
}

InterruptState Cpu::SaveAndDisableInterrupts() {
    const InterruptState saved = Context.interruptFlag;
    DisableInterrupts();
    return saved;
}

void Cpu::RestoreInterrupts(InterruptState saved) {
    if (saved) {
        EnableInterrupts();
    } else {
        DisableInterrupts();
    }
}

InterruptHandler Cpu::GetVector(std::uint8_t vector) {
    std::lock_guard lock(gate_);
    return vectors_[vector];
}

void Cpu::SetVector(std::uint8_t vector, InterruptHandler handler) {
    std::lock_guard lock(gate_);
    vectors_[vector] = handler;
}

void Cpu::CallAsInterrupt(InterruptHandler handler) {
    if (handler == nullptr) return;
    std::lock_guard lock(gate_);
    RunHandler(handler);
}

bool Cpu::TryDeliverInterrupt(std::uint8_t vector) {
    if (!Context.interruptFlag) return false;
    if (!gate_.try_lock()) return false;
    const InterruptHandler handler = vectors_[vector];
    if (handler != nullptr) RunHandler(handler);
    gate_.unlock();
    return true;
}

void Cpu::RunHandler(InterruptHandler handler) {
    // The flags are pushed on entry and popped by the IRET: whatever the handler did with the
    // interrupt flag, the interrupted code gets its own back.
    const ThreadContext saved = Context;
    Context.interruptFlag = false;
    Context.flagHeld = false;
    ++Context.depth;
    struct Restore {
        const ThreadContext& saved;
        std::recursive_mutex& gate;
        ~Restore() {
            if (Context.flagHeld) gate.unlock();
            Context = saved;
        }
    } restore{saved, gate_};
    handler();
}

int Cpu::InterruptDepth() const {
    return Context.depth;
}

}  // namespace platform
