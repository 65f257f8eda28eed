// SPDX-License-Identifier: GPL-2.0-or-later
#include "music/SongCheck.h"

#include "music/Song.h"

// Checks a whole song file in memory without loading or playing it, and puts each kind of fault
// into words. CheckSongFile goes through header, records and event stream in file order and
// returns the first fault it meets. It shares its limits and the list and stream walks with the
// loader, but reports a file that is cut short as a fault, where the loader raises a run-time
// error.
const char* SongFaultText(SongFault fault) {
    switch (fault) {
        case SongFault::None:
            return "no fault";
        case SongFault::TruncatedFile:
            return "the file ends before its header and stored events do";
        case SongFault::TempoOutOfRange:
            return "the tempo lies outside 5 to 32767";
        case SongFault::TooManyStoredEvents:
            return "more than 2047 stored events";
        case SongFault::RecordOverrunsSlot:
            return "a stored event is longer than its 32-byte slot";
        case SongFault::NoEventData:
            return "there is no event data after the stored events";
        case SongFault::EventDataTooLarge:
            return "the event data is longer than 196608 bytes";
        case SongFault::ListCountMismatch:
            return "a register list's items do not add up to its count";
        case SongFault::ReferencePastStoredEvents:
            return "a reference to a stored event that does not exist";
        case SongFault::PastEndOfData:
            return "an event runs past the end of the event data";
        case SongFault::NoEndMarker:
            return "the event stream has no end marker (FF FF)";
    }
    // Only a value outside the enumeration gets here.
    return "unknown fault";
}

// The span must hold the length byte and the whole list; the loader passes a full slot,
// CheckSongFile just the record. A length of 5 passes with one pair and one tempo change, while 4
// with the same items fails.
SongProblem CheckStoredEvent(std::span<const std::uint8_t> slot, std::int32_t index) {
    const std::uint8_t listLength = slot[0];
    if (!ListItemsAddUp(listLength, [&](std::int32_t i) { return slot[1 + i]; })) {
        return {SongFault::ListCountMismatch, index, true};
    }
    return {};
}

SongProblem CheckSongFile(std::span<const std::uint8_t> file) {
    if (file.size() < SongHeaderSize) {
        return {SongFault::TruncatedFile, 0, false};
    }
    // Bytes 0 to 24 are skipped and byte 25 is the rhythm mode. The low byte comes first, so 0x78
    // 0x00 is tempo 120.
    const auto tempo = static_cast<std::int16_t>(file[26] | file[27] << 8);
    const auto storedEventCount = static_cast<std::uint16_t>(file[28] | file[29] << 8);
    if (!TempoIsValid(tempo)) {
        return {SongFault::TempoOutOfRange, 0, false};
    }
    if (storedEventCount > MaxStoredEvents) {
        return {SongFault::TooManyStoredEvents, 0, false};
    }
    std::size_t p = SongHeaderSize;
    for (std::int32_t i = 0; i < storedEventCount; ++i) {
        if (p >= file.size()) {
            return {SongFault::TruncatedFile, i, true};
        }
        const std::uint8_t listLength = file[p];
        const std::size_t delayAt = p + 1 + listLength;
        // The delay byte is looked at only if the file reaches it. A list length of 31 counts as
        // an overrun even when the file is also cut short.
        if (!ListFitsSlot(listLength) ||
            (delayAt < file.size() && !RecordFitsSlot(listLength, file[delayAt]))) {
            return {SongFault::RecordOverrunsSlot, i, true};
        }
        if (delayAt >= file.size()) {
            return {SongFault::TruncatedFile, i, true};
        }
        // One past the record: at p = 30 with a list of 4, the delay is byte 35 and the record
        // ends at 36, or at 38 with a long delay.
        const std::size_t end = delayAt + (file[delayAt] == LongDelayByte ? 3 : 1);
        if (end > file.size()) {
            return {SongFault::TruncatedFile, i, true};
        }
        if (const SongProblem problem = CheckStoredEvent(file.subspan(p, end - p), i);
            problem.fault != SongFault::None) {
            return problem;
        }
        p = end;
    }
    // p is at most the file's size here, so the subspan is valid and is empty when nothing follows
    // the records.
    const std::span events = file.subspan(p);
    if (events.empty()) {
        return {SongFault::NoEventData, 0, false};
    }
    if (events.size() > static_cast<std::size_t>(EventDataCapacity)) {
        return {SongFault::EventDataTooLarge, 0, false};
    }
    // Positions in the result count from the start of the event stream, not of the file.
    return CheckEventStream(static_cast<std::int32_t>(events.size()), storedEventCount,
                            [&](std::int32_t i) { return events[static_cast<std::size_t>(i)]; });
}
