// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/BgmWriter.h"

#include <algorithm>
#include <map>

#include "music/Sequencer.h"
#include "music/Song.h"
#include "music/SongCheck.h"
#include "tools/bgmc/ScoreParser.h"

namespace bgmc {

namespace {

// An event in the stream opens with its list length in the same byte that otherwise holds a
// reference code, so a longer list would be read as something else.
constexpr std::size_t MaxListBytes = 31;  // code bytes 0x00..0x1F
// Short references run from 0x30 to 0xFF, but a short reference to 207 (0xFF) followed by
// another would read as the end marker: 207 is always referenced the long way.
constexpr int ShortReferences = 207;

// Low byte first after the marker byte. DelaySize must agree with the byte counts here, since the
// choice of stored events rests on it.
void AppendDelay(std::vector<std::uint8_t>& out, std::uint16_t delay) {
    if (delay < LongDelayByte) {
        out.push_back(static_cast<std::uint8_t>(delay));
    } else {
        out.push_back(LongDelayByte);
        out.push_back(static_cast<std::uint8_t>(delay & 0xFF));
        out.push_back(static_cast<std::uint8_t>(delay >> 8));
    }
}

std::size_t DelaySize(std::uint16_t delay) {
    return delay < LongDelayByte ? 1 : 3;
}

// A tempo change puts TempoChangeItem where the register number would stand and takes three bytes
// instead of two; BuildEvents counts on these sizes when it splits a list.
void AppendItem(std::vector<std::uint8_t>& list, const Item& item) {
    if (item.tempo) {
        list.insert(list.end(), {TempoChangeItem, item.whole, item.fraction});
    } else {
        list.insert(list.end(), {item.reg, item.value});
    }
}

// Makes the last event wait `ticks` longer, with events of no writes where one delay (65,535
// at most) cannot hold it all.
void AppendRest(std::vector<EventBytes>& events, int ticks) {
    // `events` must not be empty, as the wait goes on its last entry. A rest of 70,000 ticks after
    // a fresh event becomes 65,535 on that event and 4,465 on an added empty one.
    const int room = 0xFFFF - events.back().delayTicks;
    const int now = std::min(room, ticks);
    events.back().delayTicks = static_cast<std::uint16_t>(events.back().delayTicks + now);
    for (ticks -= now; ticks > 0; ticks -= 0xFFFF) {
        events.push_back({{}, static_cast<std::uint16_t>(std::min(ticks, 0xFFFF))});
    }
}

// The 25 bytes the player does not read: the song's title, padded with spaces.
std::vector<std::uint8_t> SongIgnoredHeader(const std::string& title) {
    std::vector<std::uint8_t> bytes(SongIgnoredBytes, ' ');
    // A title longer than the field is cut off.
    std::copy_n(title.begin(), std::min(title.size(), bytes.size()), bytes.begin());
    return bytes;
}

}  // namespace

// Walks the items one tick at a time. An event's delay is known only when the next tick is
// reached, so each event goes in with delay 0 and AppendRest lengthens it afterwards.
std::vector<EventBytes> BuildEvents(const Arrangement& a) {
    std::vector<EventBytes> events;
    // An empty event carries the wait before the first write, or the whole pass when there are no
    // writes.
    if (a.items.empty() || a.items.front().ticks != 0) {
        events.push_back({{}, 0});
    }
    int now = 0;
    for (std::size_t i = 0; i < a.items.size();) {
        const int ticks = a.items[i].ticks;
        if (!events.empty()) AppendRest(events, ticks - now);
        now = ticks;
        EventBytes event;
        for (; i < a.items.size() && a.items[i].ticks == ticks; ++i) {
            const std::size_t size = a.items[i].item.tempo ? 3 : 2;
            // Fifteen register writes take 30 bytes, so a sixteenth on the same tick starts a new
            // event. The full one keeps delay 0, and both play on the same tick.
            if (event.list.size() + size > MaxListBytes) {
                events.push_back(event);
                event = {};
            }
            AppendItem(event.list, a.items[i].item);
        }
        events.push_back(event);
    }
    // The end marker has a delay of its own, which is taken off the final wait. Without this each
    // pass would last longer than lengthTicks.
    const int last = a.lengthTicks - now - EndMarkerDelayTicks;
    if (last < 0) throw ScoreError("the last writes fall on the loop point");
    AppendRest(events, last);
    return events;
}

// Counts equal events, picks those worth storing, then writes the header, the stored records and
// the stream, in which a stored event appears only as its number.
std::vector<std::uint8_t> WriteBgm(const Arrangement& a, BgmStats* stats) {
    const std::vector<EventBytes> events = BuildEvents(a);

    // Store a recurring event when its references and record take fewer bytes than its copies.
    std::map<EventBytes, int> uses;
    // The delay is part of the key, so the same writes followed by a different wait count as
    // another event.
    for (const EventBytes& e : events) ++uses[e];
    std::vector<std::pair<int, EventBytes>> candidates;
    for (const auto& [event, count] : uses) {
        const std::size_t size = 1 + event.list.size() + DelaySize(event.delayTicks);
        const bool fits = ListFitsSlot(static_cast<std::uint8_t>(event.list.size())) &&
                          RecordFitsSlot(static_cast<std::uint8_t>(event.list.size()),
                                         event.delayTicks < LongDelayByte ? 0 : LongDelayByte);
        // Copies cost count x size; storing costs one record of `size` plus two bytes per
        // reference, the longer form. A six-byte event used twice saves 2 x 4 - 6 = 2 and is
        // stored; a four-byte one used twice saves 0 and is not.
        const long saved =
            static_cast<long>(count) * static_cast<long>(size - 2) - static_cast<long>(size);
        if (count > 1 && fits && saved > 0) candidates.push_back({count, event});
    }
    // The most used events get the lowest numbers, and with them the one-byte references. Ties
    // keep the map's order, so the same arrangement gives the same bytes.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    // What is dropped here is the least used, and it is written out in full in the stream.
    if (candidates.size() > MaxStoredEvents) candidates.resize(MaxStoredEvents);
    std::map<EventBytes, int> number;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        number[candidates[i].second] = static_cast<int>(i);
    }

    std::vector<std::uint8_t> out(SongIgnoredHeader(a.title));
    out.push_back(a.rhythm ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(a.tempo & 0xFF));
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(a.tempo) >> 8));
    out.push_back(static_cast<std::uint8_t>(candidates.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(candidates.size() >> 8));
    // The position of a record is its number, so this order must match the one `number` was filled
    // in.
    for (const auto& [count, event] : candidates) {
        out.push_back(static_cast<std::uint8_t>(event.list.size()));
        out.insert(out.end(), event.list.begin(), event.list.end());
        AppendDelay(out, event.delayTicks);
    }
    // The eventDataBytes figure counts from here, end marker included, without the header and the
    // stored records.
    const std::size_t streamStart = out.size();
    std::size_t references = 0;
    for (const EventBytes& e : events) {
        const auto stored = number.find(e);
        if (stored == number.end()) {
            out.push_back(static_cast<std::uint8_t>(e.list.size()));
            out.insert(out.end(), e.list.begin(), e.list.end());
            AppendDelay(out, e.delayTicks);
        } else if (stored->second < ShortReferences) {
            out.push_back(static_cast<std::uint8_t>(ShortReferenceCode + stored->second));
            ++references;
        } else {
            // The bits above the low eight go into the code byte: number 300 is written as
            // LongReferenceCode + 1, then 44.
            out.push_back(static_cast<std::uint8_t>(LongReferenceCode + (stored->second >> 8)));
            out.push_back(static_cast<std::uint8_t>(stored->second & 0xFF));
            ++references;
        }
    }
    out.push_back(EndMarkerByte);
    out.push_back(EndMarkerByte);
    if (stats != nullptr) {
        *stats = {events.size(), candidates.size(), references, out.size() - streamStart};
    }
    return out;
}

}  // namespace bgmc
