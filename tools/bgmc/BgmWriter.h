// SPDX-License-Identifier: GPL-2.0-or-later
// Packs an Arrangement into the bytes of a .BGM file: register-list events with their delays,
// the register lists that recur stored once and referenced by number, and the end marker.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/bgmc/Arranger.h"

namespace bgmc {

struct EventBytes {
    std::vector<std::uint8_t> list;  // the register list
    std::uint16_t delayTicks = 0;
    bool operator<(const EventBytes& o) const {
        return list != o.list ? list < o.list : delayTicks < o.delayTicks;
    }
    bool operator==(const EventBytes& o) const = default;
};

// The events of one pass, in order. The last delay leaves room for the end marker's own, so
// the pass lasts exactly lengthTicks from its first event to the next pass's first event.
std::vector<EventBytes> BuildEvents(const Arrangement& arrangement);

struct BgmStats {
    std::size_t events = 0;
    std::size_t storedEvents = 0;
    std::size_t references = 0;
    std::size_t eventDataBytes = 0;
};

std::vector<std::uint8_t> WriteBgm(const Arrangement& arrangement, BgmStats* stats = nullptr);

}  // namespace bgmc
