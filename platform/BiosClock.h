// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS's own IRQ0 handler, the one a program finds on vector 8 at start: it counts the
// clock ticks since midnight and acknowledges the interrupt controller.
#pragma once

#include <cstdint>

namespace platform {

// Ticks in a day at 1,193,182 / 65,536 a second; the count starts over at midnight.
constexpr std::uint32_t BiosTicksPerDay = 0x1800B0;

void BiosClockHandler();
void SetBiosClockTicks(std::uint32_t ticks);
std::uint32_t BiosClockTicks();

}  // namespace platform
