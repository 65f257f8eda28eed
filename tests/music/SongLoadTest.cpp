// SPDX-License-Identifier: GPL-2.0-or-later
// Loading, starting and stopping a song: the chip writes in their order, the timer hand-over,
// the memory test, the block split, and the songs that are refused before they can play.
#include <gtest/gtest.h>

#include "music/SongCheck.h"
#include "tests/music/MusicFixture.h"

namespace {

using musictest::MusicMachine;
using musictest::SongBytes;
using musictest::WriteFile;

// Loads, starts and stops songs on a simulated machine and checks what reaches the ports, the
// timer vector and the heap. SongBytes builds a song file in memory, WriteFile puts it on the
// disk, and LoadSong or StartSong picks it up by its base name. LoadSong fills the event blocks
// and the stored event table; StartSong also sets up the chip and takes over the timer, which
// StopSong hands back. The tests need a sound device set before either call succeeds. Rows of
// damaged songs are checked twice, by CheckSongFile on the bytes and by StartSong on the file.
const std::vector<std::uint8_t> RestThenEnd = {0x00, 0x05, 0xFF, 0xFF};

// Plays the part of the timer handler that was there before the song. The tests compare its
// address to see that the vector is saved and restored.
void PreviousClock() {
    // Tells the interrupt controller that the interrupt is done; without it no further timer
    // interrupt would come through.
    platform::PortOut(0x20, 0x20);
}

// An FM register write with the timer state at that moment.
struct ChipWrite {
    int reg = 0;
    int value = 0;
    // True once the timer vector points at TimerInterruptHandler.
    bool serviceInstalled = false;
    std::uint16_t countdown = 0;
};

class StartOrder : public testing::TestWithParam<std::uint8_t> {};

// A tracer sees each port access as it happens, so the test can record not just the order of the
// chip writes but also the state of the timer at each one. The expected list is built separately
// and compared entry by entry.
TEST_P(StartOrder, ClearsInstallsSetsUpThenStartsTheCountdown) {
    const std::uint8_t rhythm = GetParam();
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    // Must be set before StartSong, which saves whatever handler it finds.
    platform::SetInterruptVector(platform::TimerVector, PreviousClock);
    WriteFile("Order.BGM", SongBytes({}, RestThenEnd, 120, rhythm));
    std::vector<ChipWrite> writes;
    int reg = -1;
    std::vector<std::pair<int, int>> pitAfterLastWrite;
    m.Ports().SetTracer([&](const platform::PortAccess& a) {
        if (!a.write) return;
        // The chip takes a register number at port 0x388 and the value for it at 0x389, so a write
        // is complete at the second port.
        if (a.port == 0x388) reg = a.value;
        if (a.port == 0x389) {
            writes.push_back({reg, a.value,
                              platform::GetInterruptVector(8) == &TimerInterruptHandler,
                              TickCountdown.load()});
            // Emptied at each chip write, so that after StartSong the list holds just the timer
            // writes that followed the last of them.
            pitAfterLastWrite.clear();
        }
        if (a.port == 0x40 || a.port == 0x43) pitAfterLastWrite.push_back({a.port, a.value});
    });
    ASSERT_TRUE(StartSong(ShortString<255>("Order")));
    // The tracer refers to local variables by reference and must not outlive them.
    m.Ports().SetTracer(nullptr);

    std::vector<std::pair<int, int>> expected;
    // Registers 0x00 to 0xF4 make 245 clearing writes.
    for (int r = 0x00; r <= 0xF4; ++r) expected.push_back({r, 0});
    // Bit 0x20 of register 0x01 lets the operators use waveforms other than the sine.
    expected.push_back({0x01, 0x20});
    // Bit 0x20 of register 0xBD switches rhythm mode on. Any header byte other than 0 means on, so
    // 7 gives 0x20 just as 1 does.
    expected.push_back({0xBD, rhythm != 0 ? 0x20 : 0x00});
    // Three ranges of 9 channel registers and four of 22 operator registers: 27 + 88 = 115 writes.
    const int ranges[][2] = {{0xB0, 0xB8}, {0xA0, 0xA8}, {0xC0, 0xC8}, {0x20, 0x35},
                             {0x40, 0x55}, {0x60, 0x75}, {0x80, 0x95}};
    for (const auto& range : ranges) {
        for (int r = range[0]; r <= range[1]; ++r) expected.push_back({r, 0});
    }
    // An ASSERT, because the loop below indexes both lists by the same i.
    ASSERT_EQ(writes.size(), 245u + 2 + 115);
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(std::make_pair(writes[i].reg, writes[i].value), expected[i]) << i;
        // The handler comes in after the 245 clearing writes, the countdown after all of them.
        EXPECT_EQ(writes[i].serviceInstalled, i >= 245) << i;
        // A countdown of 0 while the handler is already installed keeps the song from playing
        // events into a half-prepared chip.
        EXPECT_EQ(writes[i].countdown, 0) << i;
    }
    EXPECT_EQ(TickCountdown.load(), 10);
    EXPECT_EQ(PreviousTimerHandler, &PreviousClock);
    // The song's rate last: 298,295 div 120 = 2,485.
    const std::vector<std::pair<int, int>> rate = {{0x43, 0x34}, {0x40, 0xB5}, {0x40, 0x09}};
    // 2,485 is 0x09B5, sent low byte first after the command 0x34, which selects counter 0 with
    // both bytes to follow.
    EXPECT_EQ(pitAfterLastWrite, rate);
}

INSTANTIATE_TEST_SUITE_P(SongStart, StartOrder, testing::Values(0, 1, 7));

TEST(SongStop, GivesTheTimerBackThenReleasesEveryNote) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    platform::SetInterruptVector(platform::TimerVector, PreviousClock);
    WriteFile("Stop.BGM", SongBytes({}, RestThenEnd));
    ASSERT_TRUE(StartSong(ShortString<255>("Stop")));
    // Taken while the song's blocks are still allocated, to compare with the heap after the stop.
    const std::int32_t freeWhilePlaying = platform::FreeHeapBytes();
    m.host.RecordPorts(true);
    StopSong();
    std::vector<std::pair<int, int>> seen;
    for (const auto& a : m.host.PortTrace()) {
        if (a.write) seen.push_back({a.port, a.value});
    }
    // A divisor of 0 counts as 65,536, which gives the standard clock of about 18.2 ticks a
    // second.
    std::vector<std::pair<int, int>> expected = {
        {0x43, 0x34}, {0x40, 0}, {0x40, 0},   // standard rate
        {0x43, 0x34}, {0x40, 0}, {0x40, 0}};  // removal
    // The sweep runs through 0xB0 to 0xB8, whose bit 0x20 holds a note on, and ends there. Writing
    // 0 releases the notes.
    for (int r = 0xA0; r <= 0xB8; ++r) {
        expected.push_back({0x388, r});
        expected.push_back({0x389, 0});
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector), &PreviousClock);
    EXPECT_FALSE(SongLoaded);
    EXPECT_GT(platform::FreeHeapBytes(), freeWhilePlaying);

    m.host.ClearPortTrace();
    StopSong();
    EXPECT_TRUE(m.host.PortTrace().empty()) << "a second stop does nothing";
}

TEST(SongStop, WithoutASongDoesNothing) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    m.host.RecordPorts(true);
    StopSong();
    EXPECT_TRUE(m.host.PortTrace().empty());
}

// No device is set here, and StartSong gives up before it touches a port.
TEST(SongStart, WithoutASoundDeviceOpensNothing) {
    MusicMachine m;
    WriteFile("Silent.BGM", SongBytes({}, RestThenEnd));
    m.host.RecordPorts(true);
    EXPECT_FALSE(StartSong(ShortString<255>("Silent")));
    EXPECT_TRUE(m.host.PortTrace().empty());
    EXPECT_FALSE(SongLoaded);
}

// The names on a DOS disk have no case: "lower" finds lower.bgm as well as LOWER.BGM.
TEST(SongStart, BaseNameFindsTheSongWhateverItsCase) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::AdLib;
    WriteFile("lower.bgm", SongBytes({}, RestThenEnd));
    EXPECT_TRUE(StartSong(ShortString<255>("LOWER")));
    StopSong();
    // A song that cannot be found gives false, not a run-time error.
    EXPECT_FALSE(StartSong(ShortString<255>("lowe"))) << "only the whole name";
    WriteFile("Kuvo.BGM", SongBytes({}, RestThenEnd));
    EXPECT_TRUE(StartSong(ShortString<255>("Kuvo")));
    EXPECT_FALSE(StartSong(ShortString<255>("Kuvo"))) << "not while a song plays";
}

TEST(SongLoad, NeedsTwentyFiveThousandBytesBesideTheFile) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    const auto bytes = SongBytes({}, RestThenEnd);
    WriteFile("Margin.BGM", bytes);
    const auto size = static_cast<std::int32_t>(bytes.size());
    // One byte short of the file's size plus the 25,000 that must stay free.
    platform::SetHeapBudget(size + 24'999);
    EXPECT_FALSE(LoadSong(ShortString<255>("Margin")));
    EXPECT_FALSE(SongLoaded);
    platform::SetHeapBudget(size + 25'000);
    EXPECT_TRUE(LoadSong(ShortString<255>("Margin")));
    // Of the whole file, the four bytes of event data are what still occupies the heap after
    // loading; the header takes up none.
    EXPECT_EQ(platform::FreeHeapBytes(),
              25'000 + size - static_cast<std::int32_t>(RestThenEnd.size()))
        << "the event block counts against the heap";
}

TEST(SongLoad, NoStoredEventsMeansNoTable) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    WriteFile("Plain.BGM", SongBytes({}, RestThenEnd));
    ASSERT_TRUE(LoadSong(ShortString<255>("Plain")));
    EXPECT_EQ(StoredEventTable.Data(), nullptr);
    EXPECT_EQ(EventDataSize, 4);
    EXPECT_EQ(EventByteAt(1), 0x05);
}

TEST(SongLoad, LongDelayRecordFillsEightSlotBytes) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    const std::vector<std::uint8_t> record = {0x04, 0xB0, 0x31, 0xA0, 0x98, 0xFF, 0x00, 0x01};
    const std::vector<std::uint8_t> record2 = {0x00, 0x07};
    WriteFile("Slots.BGM", SongBytes({record, record2}, {0x30, 0x31, 0xFF, 0xFF}));
    ASSERT_TRUE(LoadSong(ShortString<255>("Slots")));
    // The slot keeps the record in its file form: the count 4, four list bytes, then 0xFF and the
    // two bytes of the delay.
    EXPECT_TRUE(std::equal(record.begin(), record.end(), StoredEventSlot(0)));
    EXPECT_TRUE(std::equal(record2.begin(), record2.end(), StoredEventSlot(1)));
    EXPECT_EQ(EventDataSize, 4);
    EXPECT_EQ(EventByteAt(0), 0x30);
}

struct SplitCase {
    std::int32_t size;
    std::uint16_t fullBlocks;
    std::uint16_t lastBlock;
};

class BlockSplit : public testing::TestWithParam<SplitCase> {};

// A stream of exactly `size` bytes: an odd-sized tempo event where needed, rests, the marker.
std::vector<std::uint8_t> StreamOfSize(std::int32_t size) {
    std::vector<std::uint8_t> s;
    // Rests take two bytes, so an odd size needs one event of odd length. This tempo item has five
    // bytes and whole 1 with fraction 0, which keeps the base rate.
    if (size % 2 != 0) s = {0x03, 0xE6, 0x01, 0x00, 0x01};
    while (static_cast<std::int32_t>(s.size()) < size - 2) {
        s.push_back(0x00);
        // The delays stay below 200 and so never read as 0xFF, which would open a 16-bit delay and
        // upset the count of bytes. Their changing values help to show up bytes that land in the
        // wrong place.
        s.push_back(static_cast<std::uint8_t>(s.size() / 2 % 200));
    }
    s.push_back(0xFF);
    s.push_back(0xFF);
    return s;
}

// Sizes are checked for each block slot, the unused ones included, and then single bytes are read
// back on both sides of a block border.
TEST_P(BlockSplit, HoldsTheEventDataInBlocksOf32768) {
    const SplitCase c = GetParam();
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    const auto stream = StreamOfSize(c.size);
    WriteFile("Split.BGM", SongBytes({}, stream));
    ASSERT_TRUE(LoadSong(ShortString<255>("Split")));
    EXPECT_EQ(EventDataSize, c.size);
    EXPECT_EQ(FullBlockCount, c.fullBlocks);
    EXPECT_EQ(LastBlockSize, c.lastBlock);
    for (std::size_t b = 0; b < EventBlockSlots; ++b) {
        // Full blocks come first, then the remainder, then empty slots. For 32,769 bytes that is
        // 32,768, 1 and 0 from there on.
        const std::size_t expected =
            b < c.fullBlocks ? 32768u : (b == c.fullBlocks ? c.lastBlock : 0u);
        EXPECT_EQ(EventBlocks[b].Size(), expected) << b;
    }
    for (const std::int32_t p : {0, 32767, 32768, c.size - 1}) {
        // For a song of 32,768 bytes, position 32,768 already lies past the end.
        if (p < c.size) {
            EXPECT_EQ(EventByteAt(p), stream[static_cast<std::size_t>(p)]) << p;
        }
    }
}

// An exact multiple leaves a last block of 0 bytes, and 196,608 = 6 x 32,768 fills the most blocks
// a song may have.
INSTANTIATE_TEST_SUITE_P(SongLoad, BlockSplit,
                         testing::Values(SplitCase{32768, 1, 0}, SplitCase{32769, 1, 1},
                                         SplitCase{196608, 6, 0}));

struct TempoCase {
    std::int16_t tempo;
    std::uint16_t divisor;
};

class StartTempo : public testing::TestWithParam<TempoCase> {};

TEST_P(StartTempo, SetsTheDivisorFromTheHeader) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    WriteFile("Tempo.BGM", SongBytes({}, RestThenEnd, GetParam().tempo));
    ASSERT_TRUE(StartSong(ShortString<255>("Tempo")));
    EXPECT_EQ(TickDivisor, GetParam().divisor);
}

// The divisor is 298,295 div tempo. 5 is the lowest tempo whose divisor fits 16 bits: 59,659,
// where 4 would need 74,573.
INSTANTIATE_TEST_SUITE_P(SongStart, StartTempo,
                         testing::Values(TempoCase{120, 2485}, TempoCase{5, 59659},
                                         TempoCase{32767, 9}, TempoCase{100, 2982}));

// Songs that would make the player read or write outside its memory: refused at load.
struct BadSong {
    const char* name;
    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> stream;
    std::int16_t tempo;
    SongFault fault;
    // 0 leaves the count that SongBytes wrote.
    std::uint16_t countOverride = 0;  // a count the records do not match
};

class Refused : public testing::TestWithParam<BadSong> {};

TEST_P(Refused, NoMusicNoMessage) {
    const BadSong& c = GetParam();
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    auto bytes = SongBytes(c.records, c.stream, c.tempo);
    if (c.countOverride != 0) {
        // The number of stored events stands in bytes 28 and 29 of the file, low byte first.
        bytes[28] = static_cast<std::uint8_t>(c.countOverride & 0xFF);
        bytes[29] = static_cast<std::uint8_t>(c.countOverride >> 8);
    }
    EXPECT_EQ(CheckSongFile(bytes).fault, c.fault);
    WriteFile("Bad.BGM", bytes);
    const std::int32_t freeBefore = platform::FreeHeapBytes();
    m.host.RecordPorts(true);
    EXPECT_FALSE(StartSong(ShortString<255>("Bad")));
    EXPECT_FALSE(SongLoaded);
    // A song is refused before any port is touched, and nothing is printed either.
    EXPECT_TRUE(m.host.PortTrace().empty());
    EXPECT_TRUE(m.host.StandardOutput().empty());
    EXPECT_EQ(platform::FreeHeapBytes(), freeBefore) << "everything taken is given back";
}

const std::vector<std::uint8_t> End = {0xFF, 0xFF};

// A stored event must fit a slot of 32 bytes. A list of 31 needs 1 + 31 + 1 = 33, and one of 29
// with a long delay 1 + 29 + 3 = 33. In TempoItemOverrunsList the count 2 ends inside the
// three-byte tempo item. LoneFinalFF lacks the second 0xFF, so the byte reads as a reference to
// stored event 207, while the table holds one. LongReferencePastTheTable asks for event 1 where
// event 0 is the last.
INSTANTIATE_TEST_SUITE_P(
    SongLoad, Refused,
    testing::Values(
        BadSong{"TempoZero", {}, End, 0, SongFault::TempoOutOfRange},
        BadSong{"TempoFour", {}, End, 4, SongFault::TempoOutOfRange},
        BadSong{"TempoNegative", {}, End, -100, SongFault::TempoOutOfRange},
        BadSong{"TooManyStoredEvents", {}, End, 100, SongFault::TooManyStoredEvents, 2048},
        BadSong{"RecordOf31",
                {[] {
                    std::vector<std::uint8_t> r = {31};
                    // The new size includes the count byte, which leaves 31 list bytes.
                    r.resize(32, 0x40);
                    r.push_back(0x01);
                    return r;
                }()},
                End,
                100,
                SongFault::RecordOverrunsSlot},
        BadSong{"LongDelayRecordOf29",
                {[] {
                    std::vector<std::uint8_t> r = {29};
                    r.resize(30, 0x40);
                    r.insert(r.end(), {0xFF, 0x00, 0x01});
                    return r;
                }()},
                End,
                100,
                SongFault::RecordOverrunsSlot},
        BadSong{"StoredListCountWrong",
                {{0x03, 0xB0, 0x31, 0x00, 0x05}},
                {0x30, 0xFF, 0xFF},
                100,
                SongFault::ListCountMismatch},
        BadSong{"NoEventData", {}, {}, 100, SongFault::NoEventData},
        BadSong{"PastSixBlocks", {}, StreamOfSize(196609), 100, SongFault::EventDataTooLarge},
        BadSong{"NoEndMarker", {}, {0x00, 0x05}, 100, SongFault::NoEndMarker},
        BadSong{"ShortReferencePastTheTable",
                {{0x00, 0x07}},
                {0x31, 0xFF, 0xFF},
                100,
                SongFault::ReferencePastStoredEvents},
        BadSong{"LongReferencePastTheTable",
                {{0x00, 0x07}},
                {0x20, 0x01, 0xFF, 0xFF},
                100,
                SongFault::ReferencePastStoredEvents},
        BadSong{"ListCountWrong",
                {},
                {0x03, 0xB0, 0x31, 0x05, 0xFF, 0xFF},
                100,
                SongFault::ListCountMismatch},
        BadSong{"TempoItemOverrunsList",
                {},
                {0x02, 0xE6, 0x01, 0x00, 0x05, 0xFF, 0xFF},
                100,
                SongFault::ListCountMismatch},
        BadSong{
            "ListPastTheEnd", {}, {0x06, 0xB0, 0x31, 0xFF, 0xFF}, 100, SongFault::PastEndOfData},
        BadSong{"LongDelayPastTheEnd", {}, {0x00, 0xFF, 0x05}, 100, SongFault::PastEndOfData},
        BadSong{
            "LongReferenceCut", {{0x00, 0x07}}, {0x00, 0x01, 0x20}, 100, SongFault::PastEndOfData},
        BadSong{"LoneFinalFF",
                {{0x00, 0x07}},
                {0x30, 0xFF},
                100,
                SongFault::ReferencePastStoredEvents}),
    [](const auto& row) { return std::string(row.param.name); });

// The counterpart to the refused records: both of these fill a slot to its last byte, and the song
// has the lowest tempo allowed.
TEST(SongLoad, AcceptsTheLimits) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    // 1 count byte + 15 pairs + 1 delay byte = 32.
    std::vector<std::uint8_t> longest = {30};
    for (int i = 0; i < 15; ++i) longest.insert(longest.end(), {0xB0, 0x00});
    longest.push_back(0x07);
    // The long delay takes three bytes, so one pair fewer fits: 1 + 28 + 3 = 32.
    std::vector<std::uint8_t> longestWithLongDelay = {28};
    for (int i = 0; i < 14; ++i)
        longestWithLongDelay.insert(longestWithLongDelay.end(), {0xA0, 0x00});
    longestWithLongDelay.insert(longestWithLongDelay.end(), {0xFF, 0x00, 0x01});
    const auto bytes = SongBytes({longest, longestWithLongDelay}, {0x30, 0x31, 0xFF, 0xFF}, 5);
    EXPECT_EQ(CheckSongFile(bytes).fault, SongFault::None);
    WriteFile("Limits.BGM", bytes);
    EXPECT_TRUE(LoadSong(ShortString<255>("Limits")));
}

// Unlike the refused songs above, which give false without a word, a file that ends too early
// stops the program with an error message.
TEST(SongLoad, FileShorterThanItsRecordsIsAReadError) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    // The stream is empty, so the file ends right after its one record and the read of a second
    // finds no bytes.
    auto bytes = SongBytes({{0x02, 0xB0, 0x31, 0x05}}, {});
    bytes[28] = 2;  // a second record that is not there
    WriteFile("Short.BGM", bytes);
    try {
        LoadSong(ShortString<255>("Short"));
        FAIL() << "no run-time error";
    } catch (const platform::ProgramExit& exit) {
        // 100 is the Pascal run-time error for a failed disk read.
        EXPECT_EQ(exit.code, 100);
    }
    EXPECT_EQ(m.host.StandardOutput().rfind("Runtime error 100 at ", 0), 0u);
    EXPECT_FALSE(SongLoaded);
}

// Ending the program by a run-time error must clean up as StopSong does, or the timer vector would
// still point into the player after the program has gone.
TEST(SongStart, RunTimeStopGivesTheTimerBackAndSilencesTheChip) {
    MusicMachine m;
    SoundDevice = SoundDeviceType::SoundBlaster;
    platform::SetInterruptVector(platform::TimerVector, PreviousClock);
    WriteFile("Stopped.BGM", SongBytes({}, RestThenEnd));
    ASSERT_TRUE(StartSong(ShortString<255>("Stopped")));
    m.host.RecordPorts(true);
    EXPECT_THROW(platform::RunTimeError(203), platform::ProgramExit);
    EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector), &PreviousClock);
    EXPECT_FALSE(SongLoaded);
    const auto writes = m.OplWrites();
    // Registers 0xA0 to 0xB8 make 25 writes. An ASSERT, since front() and back() need a list that
    // is not empty.
    ASSERT_EQ(writes.size(), 25u);
    EXPECT_EQ(writes.front(), std::make_pair(0xA0, 0));
    EXPECT_EQ(writes.back(), std::make_pair(0xB8, 0));
}

}  // namespace
