// SPDX-License-Identifier: GPL-2.0-or-later
// The .BGM song: loading it whole into memory, starting it on the FM chip and the timer
// service, and stopping it again.
//
// File layout, little-endian: 25 bytes not interpreted, rhythmMode (1), tempo (2, signed),
// storedEventCount (2), the stored-event records (L, L list bytes, delay byte D, and two more
// delay bytes when D is 255), then the event stream to the end of the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/ShortString.h"
#include "platform/HeapBudget.h"

constexpr std::size_t SongIgnoredBytes = 25;
constexpr std::size_t SongHeaderSize = 30;
constexpr std::int32_t EventBlockSize = 32'768;
constexpr std::size_t EventBlockSlots = 6;
constexpr std::int32_t EventDataCapacity =
    EventBlockSize * static_cast<std::int32_t>(EventBlockSlots);
constexpr std::size_t StoredEventSlotSize = 32;
// A song loads only when this much heap stays free beside the file's size.
constexpr std::int32_t SongMemoryMargin = 25'000;
// 4 x 298,295 = 1,193,180: the song ticks about 4 x tempo times a second.
constexpr std::int32_t TempoDivisorBase = 298'295;
// Ticks the song waits after start before its first event.
constexpr std::uint16_t SongStartDelayTicks = 10;

struct SongHeader {
    std::uint8_t rhythmMode = 0;  // 0 melodic; anything else sets rhythm mode at start
    std::int16_t tempo = 0;       // base rate: about 4 x tempo ticks a second
    std::uint16_t storedEventCount = 0;
};

extern SongHeader LoadedHeader;
extern std::int32_t EventDataSize;
// Position in the event data of the next byte the sequencer reads.
extern std::int32_t PlayPosition;
// The event data in blocks of 32,768 bytes; the last one may be shorter.
extern std::array<platform::HeapBlock, EventBlockSlots> EventBlocks;
extern std::uint16_t FullBlockCount;
extern std::uint16_t LastBlockSize;
// storedEventCount slots of 32 bytes, each holding its record in file layout.
extern platform::HeapBlock StoredEventTable;
extern bool SongLoaded;

// Loads "<baseName>.BGM" from the current directory and starts it. Nothing happens without a
// sound device, when the file cannot be opened or read as a song, or while a song plays.
bool StartSong(const ShortString<255>& baseName);
// The same for a file name given in full (the command-line player).
bool StartSongFile(const std::string& fileName);
// Silences the chip, gives the timer back and frees the song; nothing when none is loaded.
void StopSong();
// The loading half of StartSong. A song that breaks the event grammar anywhere is refused
// here, so the sequencer never reads or writes outside the song's memory.
bool LoadSong(const ShortString<255>& baseName);
bool LoadSongFile(const std::string& fileName);

// Byte of the event data at `position`, which the caller keeps below EventDataSize.
inline std::uint8_t EventByteAt(std::int32_t position) {
    return EventBlocks[static_cast<std::size_t>(position / EventBlockSize)]
        .Data()[position % EventBlockSize];
}

// The slot of stored event `number`.
inline const std::uint8_t* StoredEventSlot(std::uint16_t number) {
    return StoredEventTable.Data() + static_cast<std::uint16_t>(number * StoredEventSlotSize);
}
