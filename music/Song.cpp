// SPDX-License-Identifier: GPL-2.0-or-later
#include "music/Song.h"

#include <fstream>
#include <limits>

#include "music/SongCheck.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"
#include "platform/DataFiles.h"
#include "platform/Platform.h"

// Holds the one loaded song and carries it from file to playback and back to free memory.
// LoadSongFile reads the header, the stored events and the event blocks, checks their grammar and
// only then sets SongLoaded. StartSongFile loads, resets the chip and hands the song to the timer
// interrupt, which reads these globals through the sequencer. StopSong must take the interrupt
// away before it frees them.
SongHeader LoadedHeader;
std::int32_t EventDataSize = 0;
std::int32_t PlayPosition = 0;
std::array<platform::HeapBlock, EventBlockSlots> EventBlocks;
std::uint16_t FullBlockCount = 0;
std::uint16_t LastBlockSize = 0;
platform::HeapBlock StoredEventTable;
bool SongLoaded = false;

namespace {

// A read that delivers fewer bytes than asked is the run-time error of a failed read.
void ReadExactly(std::istream& file, std::uint8_t* into, std::size_t count) {
    file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
    if (static_cast<std::size_t>(file.gcount()) != count) {
        platform::RunTimeError(platform::ErrorFileRead);
    }
}

std::uint8_t ReadByte(std::istream& file) {
    std::uint8_t byte = 0;
    ReadExactly(file, &byte, 1);
    return byte;
}

std::uint16_t ReadWord(std::istream& file) {
    // Two statements fix the order of the reads; within one expression the high byte might be read
    // first.
    const std::uint8_t low = ReadByte(file);
    const std::uint8_t high = ReadByte(file);
    return static_cast<std::uint16_t>(low | high << 8);
}

// Releases the blocks only. SongLoaded is left to the caller, which must make sure that the
// interrupt no longer plays from this memory.
void FreeSongMemory() {
    for (platform::HeapBlock& block : EventBlocks) {
        block.Free();
    }
    StoredEventTable.Free();
}

// Reads the records into their slots. False when one does not fit its slot; the read stops
// there, before any byte lands outside the slot.
bool ReadStoredEvents(std::istream& file) {
    const std::uint16_t count = LoadedHeader.storedEventCount;
    if (count != 0) {
        StoredEventTable = platform::HeapBlock(count * StoredEventSlotSize);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* slot = StoredEventTable.Data() + i * StoredEventSlotSize;
        const std::uint8_t listLength = ReadByte(file);
        slot[0] = listLength;
        // Tested before the list is read: a length of 31 would fill the slot and put the delay
        // byte at slot[32], in the next record's slot.
        if (!ListFitsSlot(listLength)) {
            return false;
        }
        ReadExactly(file, slot + 1, listLength);
        const std::uint8_t delay = ReadByte(file);
        slot[listLength + 1] = delay;
        // The delay byte itself fits even at length 30, in slot[31]. A long delay needs two bytes
        // more, so 28 is then the limit, with those bytes in slot[30] and slot[31].
        if (!RecordFitsSlot(listLength, delay)) {
            return false;
        }
        if (delay == LongDelayByte) {
            ReadExactly(file, slot + listLength + 2, 2);
        }
    }
    return true;
}

// 70,000 bytes make two full blocks and a last one of 4,464. The caller has capped the size at
// 196,608, which fills six blocks and leaves no remainder, so index 6 is never used.
void ReadEventBlocks(std::istream& file) {
    FullBlockCount = static_cast<std::uint16_t>(EventDataSize / EventBlockSize);
    LastBlockSize = static_cast<std::uint16_t>(EventDataSize % EventBlockSize);
    for (std::size_t b = 0; b < FullBlockCount; ++b) {
        EventBlocks[b] = platform::HeapBlock(EventBlockSize);
        ReadExactly(file, EventBlocks[b].Data(), EventBlockSize);
    }
    if (LastBlockSize != 0) {
        EventBlocks[FullBlockCount] = platform::HeapBlock(LastBlockSize);
        ReadExactly(file, EventBlocks[FullBlockCount].Data(), LastBlockSize);
    }
}

// Reads through the same accessors as the sequencer, so the bytes checked are the bytes that will
// be played. It must run after both the table and the blocks are filled.
bool LoadedSongKeepsGrammar() {
    for (std::uint16_t i = 0; i < LoadedHeader.storedEventCount; ++i) {
        const std::span slot(StoredEventSlot(i), StoredEventSlotSize);
        if (CheckStoredEvent(slot, i).fault != SongFault::None) {
            return false;
        }
    }
    return CheckEventStream(EventDataSize, LoadedHeader.storedEventCount, EventByteAt).fault ==
           SongFault::None;
}

// Gives the timer back and silences the chip when the run-time stop ends the program while a
// song plays: the machine must not keep ticking at the song's rate with notes held.
void StopSongOnRunTimeError() {
    StopSong();
}

std::string SongFileName(const ShortString<255>& baseName) {
    return std::string(baseName.View()) + ".BGM";
}

void WriteZeros(std::uint8_t first, std::uint8_t last) {
    for (int reg = first; reg <= last; ++reg) {
        OplWrite(static_cast<std::uint8_t>(reg), 0);
    }
}

}  // namespace

bool LoadSong(const ShortString<255>& baseName) {
    return LoadSongFile(SongFileName(baseName));
}

bool LoadSongFile(const std::string& fileName) {
    // A loaded song's memory is the sequencer's while it plays.
    if (SoundDevice == SoundDeviceType::None || SongLoaded) {
        return false;
    }
    platform::DataFileStream file(fileName);
    if (!file) {
        SongLoaded = false;
        return false;
    }
    file.seekg(0, std::ios::end);
    const auto fileSize = static_cast<std::int64_t>(file.tellg());
    file.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, hence the test for a negative size. A file of 50,000 bytes needs
    // at least 75,000 free.
    if (fileSize < 0 || platform::FreeHeapBytes() - fileSize < SongMemoryMargin) {
        return false;
    }

    std::uint8_t ignored[SongIgnoredBytes] = {};
    ReadExactly(file, ignored, SongIgnoredBytes);
    LoadedHeader.rhythmMode = ReadByte(file);
    LoadedHeader.tempo = static_cast<std::int16_t>(ReadWord(file));
    LoadedHeader.storedEventCount = ReadWord(file);
    // Nothing has been allocated yet, so this refusal has nothing to free, unlike the ones below.
    if (!TempoIsValid(LoadedHeader.tempo) || LoadedHeader.storedEventCount > MaxStoredEvents) {
        return false;
    }
    if (!ReadStoredEvents(file)) {
        FreeSongMemory();
        return false;
    }
    // The stream has no length field: whatever follows the last record is event data.
    const std::int64_t eventBytes = fileSize - static_cast<std::int64_t>(file.tellg());
    if (eventBytes <= 0 || eventBytes > EventDataCapacity) {
        FreeSongMemory();
        return false;
    }
    EventDataSize = static_cast<std::int32_t>(eventBytes);
    ReadEventBlocks(file);
    if (!LoadedSongKeepsGrammar()) {
        FreeSongMemory();
        return false;
    }
    // Set last, because PlayNextEvent and StopSong take this flag to mean that the memory is
    // complete and checked.
    SongLoaded = true;
    return true;
}

bool StartSong(const ShortString<255>& baseName) {
    return StartSongFile(SongFileName(baseName));
}

bool StartSongFile(const std::string& fileName) {
    if (SoundDevice == SoundDeviceType::None || SongLoaded) {
        return false;
    }
    LoadSongFile(fileName);
    if (!SongLoaded) {
        return false;
    }
    WriteZeros(0x00, 0xF4);
    // As at program start, so that a song started after another cannot play before the
    // countdown below is set.
    PlayPosition = 0;
    // The handler subtracts before it tests, so a countdown of 0 wraps to 65,535 instead of making
    // an event due.
    TickCountdown = 0;
    // Set before the timer is taken, so that a run-time error from here on gives it back. The hook
    // may outlast the song, as StopSong returns at once when none is loaded.
    platform::SetRunTimeStopHook(StopSongOnRunTimeError);
    InstallTimerService();
    // Bit 5 of register 0x01 enables waveform selection on the YM3812; bit 5 of 0xBD below
    // switches rhythm mode.
    OplWrite(0x01, 0x20);
    OplWrite(0xBD, LoadedHeader.rhythmMode != 0 ? 0x20 : 0x00);
    WriteZeros(0xB0, 0xB8);
    WriteZeros(0xA0, 0xA8);
    WriteZeros(0xC0, 0xC8);
    WriteZeros(0x20, 0x35);
    WriteZeros(0x40, 0x55);
    WriteZeros(0x60, 0x75);
    WriteZeros(0x80, 0x95);
    PlayPosition = 0;
    TickCountdown = SongStartDelayTicks;
    // The lowest valid tempo, 5, gives 59,659, which fits 16 bits; a tempo of 4 would give 74,573
    // and be cut off.
    SetTickRate(static_cast<std::uint16_t>(TempoDivisorBase / LoadedHeader.tempo));
    return true;
}

void StopSong() {
    if (SoundDevice == SoundDeviceType::None || !SongLoaded) {
        return;
    }
    // The order matters: once the handler is removed, no event can slip between the register
    // writes below or read blocks that are being freed.
    SetTickRate(0);
    RemoveTimerService();
    // The range takes in 0xB0 to 0xB8, whose key-on bits hold the notes.
    WriteZeros(0xA0, 0xB8);
    FreeSongMemory();
    SongLoaded = false;
}
