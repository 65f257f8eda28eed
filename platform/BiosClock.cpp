// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/BiosClock.h"

#include <atomic>

#include "platform/Pic.h"
#include "platform/Platform.h"

namespace platform {

namespace {
// Counts clock ticks for the interrupt handler to advance and other code to set or read; it is
// atomic so that another thread sees whole values.
std::atomic<std::uint32_t> Ticks = 0;
}

void BiosClockHandler() {
    const std::uint32_t next = Ticks.load() + 1;
    // The count stays below BiosTicksPerDay: after 1,573,039 comes 0.
    Ticks.store(next >= BiosTicksPerDay ? 0 : next);
    PortOut(PicPort, 0x20);
}

void SetBiosClockTicks(std::uint32_t ticks) {
    Ticks.store(ticks % BiosTicksPerDay);
}

std::uint32_t BiosClockTicks() {
    return Ticks.load();
}

}  // namespace platform
