// SPDX-License-Identifier: GPL-2.0-or-later
// The sequencer's event grammar, one event per row.
#include <gtest/gtest.h>

#include "tests/music/MusicFixture.h"

namespace {

using musictest::MusicMachine;
using musictest::SongBytes;
using musictest::WriteFile;
using Writes = std::vector<std::pair<int, int>>;

// Feeds the sequencer small hand-made songs and checks what a single call of PlayNextEvent does. A
// row holds the song's bytes and the player's state before the call, then the register writes,
// delay, position and divisor expected after it. The song goes through a file and LoadSong, so its
// stream has to pass the load checks, end marker included. The player keeps its state in globals
// such as PlayPosition and TickDivisor, which the row test sets after loading and before the call.
// Two further tests cover playing without a song and a song that holds nothing but the end marker.
struct SequencerCase {
    const char* name;
    std::vector<std::uint8_t> stream;
    // Only the slots that matter to a row are listed, so a reference to event 261 doesn't need 262
    // records written out.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> slots;  // stored events by number
    int storedCount = 0;  // the rest are filled with a rest of 1 tick
    std::int32_t startPosition = 0;
    std::int16_t tempo = 100;
    // The divisor of the last tempo change that gave a rate other than 0; 0 stands for no such
    // change yet.
    std::uint16_t lastTempoDivisor = 0;
    Writes writes;
    std::uint16_t delay = 0;
    std::int32_t positionAfter = 0;
    // 0 is a real expectation, as in ZeroRateWithoutAnyBefore, so the mark for no change has to be
    // negative.
    int divisorAfter = -1;  // -1: no tempo change expected
};

class PlayNextEventRow : public testing::TestWithParam<SequencerCase> {};

TEST_P(PlayNextEventRow, PlaysOneEvent) {
    const SequencerCase& c = GetParam();
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    // The filler is an empty list followed by a delay of 1, a valid event.
    std::vector<std::vector<std::uint8_t>> records(static_cast<std::size_t>(c.storedCount),
                                                   std::vector<std::uint8_t>{0x00, 0x01});
    for (const auto& [number, record] : c.slots) records[static_cast<std::size_t>(number)] = record;
    WriteFile("Row.BGM", SongBytes(records, c.stream, c.tempo));
    // LoadSong and not StartSong, so that the test itself makes the one call that plays an event.
    ASSERT_TRUE(LoadSong(ShortString<255>("Row")));
    PlayPosition = c.startPosition;
    LastTempoDivisor = c.lastTempoDivisor;
    // A marker value that no row expects, so an untouched divisor can be told from one that was
    // written.
    TickDivisor = 12345;
    // Recording begins after loading, which leaves the event's own writes in the trace.
    m.host.RecordPorts(true);
    EXPECT_EQ(PlayNextEvent(), c.delay);
    EXPECT_EQ(m.OplWrites(), c.writes);
    EXPECT_EQ(PlayPosition, c.positionAfter);
    if (c.divisorAfter >= 0) {
        EXPECT_EQ(TickDivisor, c.divisorAfter);
        EXPECT_EQ(LastTempoDivisor, c.divisorAfter);
    } else {
        EXPECT_EQ(TickDivisor, 12345) << "no tempo change";
    }
}

const std::vector<std::uint8_t> SixBytePrefix = {0x00, 0x05, 0x00, 0x05, 0x00, 0x05};

// A first byte below 0x20 counts the list bytes that follow, and a delay comes after them. 0xE6 in
// register position opens a three-byte tempo item, and a delay byte of 0xFF announces a 16-bit
// delay, low byte first: 0x00 0x01 is 256. From 0x30 up the byte names a stored event, so 0xFF is
// 0xFF - 0x30 = 207; 0x21 0x05 is 1 x 256 + 5 = 261. The divisor is 298,295 div rate: whole 1 and
// fraction 0x40 turn 100 into 150, hence 1,988. In SixteenBitProduct, 298,295 / -25,536 gives -11,
// stored as 65,525.
INSTANTIATE_TEST_SUITE_P(
    Sequencer, PlayNextEventRow,
    testing::Values(
        SequencerCase{"Rest", {0x00, 0x05, 0xFF, 0xFF}, {}, 0, 0, 100, 0, {}, 5, 2},
        SequencerCase{"WriteAtOnce",
                      {0x02, 0xB0, 0x31, 0x00, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      0,
                      {{0xB0, 0x31}},
                      0,
                      4},
        SequencerCase{"BackToBaseRate",
                      {0x03, 0xE6, 0x01, 0x00, 0x0A, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      0,
                      {},
                      10,
                      5,
                      2982},
        SequencerCase{"DoubleRateAndLongDelay",
                      {0x05, 0xE6, 0x02, 0x00, 0xA0, 0x44, 0xFF, 0x00, 0x01, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      0,
                      {{0xA0, 0x44}},
                      256,
                      9,
                      1491},
        SequencerCase{"HalfAgainAsFast",
                      {0x03, 0xE6, 0x01, 0x40, 0x02, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      0,
                      {},
                      2,
                      5,
                      1988},
        SequencerCase{"EscapeByteAsValue",
                      {0x04, 0xA0, 0xE6, 0xB0, 0x22, 0x07, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      0,
                      {{0xA0, 0xE6}, {0xB0, 0x22}},
                      7,
                      6},
        SequencerCase{"LoneFFIsStoredEvent207",
                      {0xFF, 0x31, 0xFF, 0xFF},
                      {{207, {0x02, 0xB0, 0x11, 0x03}}},
                      208,
                      0,
                      100,
                      0,
                      {{0xB0, 0x11}},
                      3,
                      1},
        SequencerCase{"ByteAfterItIsTheNextEvent",
                      {0xFF, 0x31, 0xFF, 0xFF},
                      {{1, {0x02, 0xB1, 0x22, 0x04}}},
                      208,
                      1,
                      100,
                      0,
                      {{0xB1, 0x22}},
                      4,
                      2},
        SequencerCase{"LongReference",
                      {0x21, 0x05, 0xFF, 0xFF},
                      {{261, {0x00, 0x09}}},
                      262,
                      0,
                      100,
                      0,
                      {},
                      9,
                      2},
        SequencerCase{
            "EndMarker", {0x00, 0x05, 0xFF, 0xFF}, {}, 0, 2, 100, 0, {}, EndMarkerDelayTicks, 0},
        SequencerCase{"StoredEventWithLongDelay",
                      {0x30, 0xFF, 0xFF},
                      {{0, {0x04, 0xB0, 0x31, 0xA0, 0x98, 0xFF, 0x00, 0x01}}},
                      1,
                      0,
                      100,
                      0,
                      {{0xB0, 0x31}, {0xA0, 0x98}},
                      256,
                      1},
        SequencerCase{
            "StoredRest", {0x30, 0xFF, 0xFF}, {{0, {0x00, 0x07}}}, 1, 0, 100, 0, {}, 7, 1},
        // A rate that works out as 0 applies the last non-zero one again ...
        SequencerCase{"ZeroRateKeepsTheLastDivisor",
                      {0x03, 0xE6, 0x00, 0x01, 0x04, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      1988,
                      {},
                      4,
                      5,
                      1988},
        // ... or the standard rate when there was none.
        SequencerCase{"ZeroRateWithoutAnyBefore",
                      {0x03, 0xE6, 0x00, 0x01, 0x04, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      100,
                      0,
                      {},
                      4,
                      5,
                      0},
        // tempo x whole is formed in 16 bits: 200 x 200 = 40,000 reads as -25,536.
        SequencerCase{"SixteenBitProduct",
                      {0x03, 0xE6, 0xC8, 0x00, 0x01, 0xFF, 0xFF},
                      {},
                      0,
                      0,
                      200,
                      0,
                      {},
                      1,
                      5,
                      65525}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Sequencer, WithoutASongReadsAndWritesNothing) {
    MusicMachine m;
    m.host.RecordPorts(true);
    // The result is a delay of 0, and neither song data nor ports are needed to get it.
    EXPECT_EQ(PlayNextEvent(), 0);
    EXPECT_TRUE(m.host.PortTrace().empty());
}

TEST(Sequencer, EndMarkerAloneCannotHoldTheInterrupt) {
    MusicMachine m;
    // StartSong refuses to play without a sound device, so this must come before it.
    SoundDevice = SoundDeviceType::SoundBlaster;
    WriteFile("Empty.BGM", SongBytes({}, {0xFF, 0xFF}));
    ASSERT_TRUE(StartSong(ShortString<255>("Empty")));
    // Ten ticks to the first event, then one marker a tick: the clock keeps going.
    m.Sound().AdvancePitCycles(50ull * TickDivisor);
    // The marker sends the position back to the start, where the same marker waits again.
    EXPECT_EQ(PlayPosition, 0);
    // The marker's delay must not be 0. An event with delay 0 is followed by the next one at once,
    // and here that is the marker again, so the handler would find no end.
    EXPECT_EQ(TickCountdown.load(), EndMarkerDelayTicks);
}

}  // namespace
