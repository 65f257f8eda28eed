// SPDX-License-Identifier: GPL-2.0-or-later
#include "music/TimerService.h"

TickRoutineFunction TickRoutine = nullptr;
platform::InterruptHandler PreviousTimerHandler = nullptr;
std::uint16_t FullPeriod = 0;
std::uint16_t TickDivisor = 0;
std::uint16_t DivisorAccumulator = 0;
std::atomic<std::uint16_t> TickCountdown = 0;
std::uint8_t TickBusy = 0;

void SetPitDivisor(std::uint16_t divisor) {
    platform::PortOut(PitControlPort, PitChannel0RateGenerator);
    platform::PortOut(PitChannel0Port, static_cast<std::uint8_t>(divisor & 0xFF));
    platform::PortOut(PitChannel0Port, static_cast<std::uint8_t>(divisor >> 8));
}

void SetTickRate(std::uint16_t divisor) {
    // The handler must never see the divisor, the full-period flag and the PIT out of step.
    const platform::InterruptState saved = platform::SaveAndDisableInterrupts();
    TickDivisor = divisor;
    FullPeriod = divisor == 0 ? 1 : 0;
    SetPitDivisor(divisor);
    platform::RestoreInterrupts(saved);
}

void InstallTimerService() {
    SetPitDivisor(0);
    FullPeriod = 1;
    TickDivisor = 0;
    DivisorAccumulator = 0;
    TickBusy = 0;
    PreviousTimerHandler = platform::GetInterruptVector(platform::TimerVector);
    platform::SetInterruptVector(platform::TimerVector, TimerInterruptHandler);
}

void RemoveTimerService() {
    SetPitDivisor(0);
    platform::SetInterruptVector(platform::TimerVector, PreviousTimerHandler);
}

void TimerInterruptHandler() {
    const std::uint32_t sum = std::uint32_t{DivisorAccumulator} + TickDivisor;
    DivisorAccumulator = static_cast<std::uint16_t>(sum);
    if (FullPeriod == 1 || sum > 0xFFFF) {
        // The system clock's tick: its handler acknowledges the controller itself.
        platform::CallAsInterrupt(PreviousTimerHandler);
    } else {
        platform::PortOut(PicCommandPort, PicEndOfInterrupt);
    }

    // The acknowledgement above comes first so that ticks keep arriving while an event plays.
    if (static_cast<std::uint16_t>(TickCountdown.fetch_sub(1) - 1) != 0) {
        return;
    }
    if (TickBusy != 0) {
        return;
    }
    for (;;) {
        ++TickBusy;
        platform::EnableInterrupts();
        const std::uint16_t delayTicks = TickRoutine();
        platform::DisableInterrupts();
        --TickBusy;
        // Ticks that arrived while the routine ran took the countdown from 0 downwards.
        const auto lateTicks = static_cast<std::uint16_t>(-TickCountdown.load());
        if (lateTicks < delayTicks) {
            TickCountdown.fetch_add(delayTicks);
            platform::EnableInterrupts();
            return;
        }
        // Already due: play the next event now; the overrun is not carried forward.
        TickCountdown.store(0);
    }
}
