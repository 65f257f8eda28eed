// SPDX-License-Identifier: GPL-2.0-or-later
// The timer service: a song-chosen tick rate on IRQ0 while the system clock keeps its pace.
//
// Channel 0 of the PIT is reprogrammed to the song's rate and vector 8 replaced. Exactly as many
// interrupts as the standard rate (one per 65,536 input cycles) are passed on to the handler
// that was there before; the rest are acknowledged here. On each tick the countdown runs down
// and, at zero, the tick routine plays one event and says how many ticks until the next.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Platform.h"

using TickRoutineFunction = std::uint16_t (*)();

constexpr std::uint32_t PitInputClockHz = 1'193'182;
constexpr std::uint16_t PitChannel0Port = 0x40;
constexpr std::uint16_t PitControlPort = 0x43;
constexpr std::uint8_t PitChannel0RateGenerator = 0x34;  // channel 0, lo/hi byte, mode 2, binary
constexpr std::uint16_t PicCommandPort = 0x20;
constexpr std::uint8_t PicEndOfInterrupt = 0x20;

// Set once at start-up to the sequencer.
extern TickRoutineFunction TickRoutine;
// The vector-8 handler in place when the service was installed.
extern platform::InterruptHandler PreviousTimerHandler;
// 1 while TickDivisor is 0 (65,536: every tick is a system clock tick), else 0.
extern std::uint16_t FullPeriod;
// PIT divisor in force; 0 stands for 65,536.
extern std::uint16_t TickDivisor;
// Running sum of TickDivisor over all ticks, modulo 65,536; its carries are the clock ticks.
extern std::uint16_t DivisorAccumulator;
// Ticks until the next tick routine call. While the routine runs it goes below zero and counts
// the ticks that arrived meanwhile. Atomic because song start sets it from the main program
// while the handler may be counting it down on the interrupt's thread.
extern std::atomic<std::uint16_t> TickCountdown;
// Non-zero while the tick routine runs; keeps it from being entered twice.
extern std::uint8_t TickBusy;

// Control word 0x34, then the divisor's low and high bytes.
void SetPitDivisor(std::uint16_t divisor);
// Changes the tick rate with interrupts masked; callable from inside the tick routine.
void SetTickRate(std::uint16_t divisor);
// Takes over vector 8 at the standard rate. The countdown is left as it is.
void InstallTimerService();
// Gives vector 8 back at the standard rate.
void RemoveTimerService();
// The IRQ0 handler while the service is installed.
void TimerInterruptHandler();
