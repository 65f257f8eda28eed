// SPDX-License-Identifier: GPL-2.0-or-later
// The rules a song must keep so that playing it stays inside its own memory, walked once over
// the whole song before it may play.
//
// The stream is walked event by event from position 0, the way the sequencer reads it, up to
// the first end marker; bytes after that marker are never played and are not looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class SongFault : std::uint8_t {
    None,
    TruncatedFile,        // shorter than its header and records announce
    TempoOutOfRange,      // the base tempo lies outside 5..32,767
    TooManyStoredEvents,  // more than 2,047 records: the table would pass 64 KB
    RecordOverrunsSlot,   // a record longer than its 32-byte slot
    NoEventData,          // nothing after the records
    EventDataTooLarge,    // more than the six blocks of 32,768 bytes hold
    ListCountMismatch,    // a register list whose items do not add up to its count
    ReferencePastStoredEvents,
    PastEndOfData,  // an event that runs past the last byte
    NoEndMarker,    // the stream ends without FF FF at an event start
};

struct SongProblem {
    SongFault fault = SongFault::None;
    // Where: the event's position in the stream, or the record's index for the record faults.
    std::int32_t where = 0;
    bool inRecord = false;
};

constexpr std::int16_t MinTempo = 5;
constexpr std::int16_t MaxTempo = 32'767;
constexpr std::uint16_t MaxStoredEvents = 2'047;
constexpr std::uint8_t TempoChangeItem = 0xE6;
constexpr std::uint8_t LongDelayByte = 0xFF;
constexpr std::uint8_t EndMarkerByte = 0xFF;
constexpr std::uint8_t LongReferenceCode = 0x20;
constexpr std::uint8_t ShortReferenceCode = 0x30;

const char* SongFaultText(SongFault fault);

inline bool TempoIsValid(std::int16_t tempo) {
    return tempo >= MinTempo && tempo <= MaxTempo;
}

// A record of list length L fits its slot when L, its delay and the list all lie inside the 32
// bytes: L <= 30, or L <= 28 when its delay byte is 255 and two more bytes follow.
inline bool ListFitsSlot(std::uint8_t listLength) {
    return listLength <= 30;
}
inline bool RecordFitsSlot(std::uint8_t listLength, std::uint8_t delayByte) {
    return delayByte == LongDelayByte ? listLength <= 28 : ListFitsSlot(listLength);
}

// True when the items of a register list of `count` bytes (pairs, and tempo changes of three)
// add up to exactly `count`. listByte(i) is the list's byte i, for i below count.
template <class ListByte>
bool ListItemsAddUp(std::int32_t count, ListByte listByte) {
    std::int32_t used = 0;
    while (used < count) {
        used += listByte(used) == TempoChangeItem ? 3 : 2;
    }
    return used == count;
}

// The register list of a stored-event slot that RecordFitsSlot has let in.
SongProblem CheckStoredEvent(std::span<const std::uint8_t> slot, std::int32_t index);

// Walks the event stream of `size` bytes. byteAt(p) is the stream's byte p, for p below size.
template <class ByteAt>
SongProblem CheckEventStream(std::int32_t size, std::uint16_t storedEventCount, ByteAt byteAt) {
    std::int32_t p = 0;
    for (;;) {
        if (p >= size) {
            return {SongFault::NoEndMarker, p};
        }
        const std::int32_t start = p;
        const std::uint8_t code = byteAt(p);
        std::int32_t number = 0;
        if (code == EndMarkerByte && p + 1 < size && byteAt(p + 1) == EndMarkerByte) {
            return {};
        }
        if (code >= ShortReferenceCode) {
            number = code - ShortReferenceCode;
            p += 1;
        } else if (code >= LongReferenceCode) {
            if (p + 1 >= size) {
                return {SongFault::PastEndOfData, start};
            }
            number = (code - LongReferenceCode) * 256 + byteAt(p + 1);
            p += 2;
        } else {
            const std::int32_t list = p + 1;
            const std::int32_t delay = list + code;
            if (delay >= size) {
                return {SongFault::PastEndOfData, start};
            }
            if (!ListItemsAddUp(code, [&](std::int32_t i) { return byteAt(list + i); })) {
                return {SongFault::ListCountMismatch, start};
            }
            p = byteAt(delay) == LongDelayByte ? delay + 3 : delay + 1;
            if (p > size) {
                return {SongFault::PastEndOfData, start};
            }
            continue;
        }
        if (number >= storedEventCount) {
            return {SongFault::ReferencePastStoredEvents, start};
        }
    }
}

// The whole file, as the command-line checker sees it.
SongProblem CheckSongFile(std::span<const std::uint8_t> file);
