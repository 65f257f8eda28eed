// SPDX-License-Identifier: GPL-2.0-or-later
// The score compiler: pitches, tempo changes, the checks that catch score mistakes, and the
// packing of events into a song the player accepts.
#include <gtest/gtest.h>

#include <cmath>

#include "music/Sequencer.h"
#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/Opl.h"
#include "tools/bgmc/ScoreParser.h"

namespace {

// Runs scores through the compiler's steps and compares each step with arithmetic done by hand.
// The first tests check single conversions: note to F-number, pitch name to note number, bpm to
// tempo item. The later ones append a body to Header and pass the text through ParseScore and
// Arrange, then on to BuildEvents or WriteBgm, or expect a ScoreError on the way. The tests share
// no state beyond the constant Header.
TEST(ScoreCompiler, EveryNoteGetsItsFinestFNumber) {
    for (int note = 24; note <= 108; ++note) {
        const bgmc::FNumber f = bgmc::FNumberFor(note);
        const double wanted = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        EXPECT_NEAR(bgmc::FrequencyOf(f) / wanted, 1.0, 0.001) << note;
        // With 512 as the lower bound, one F-number step is at most 1/512 of the pitch. Rounding
        // is then off by at most 0.5/512, about 0.00098, which is just inside the 0.001 allowed
        // above.
        EXPECT_GE(f.fnum, 512) << note;
        EXPECT_LT(f.fnum, 1024) << note;
    }
    EXPECT_EQ(bgmc::ParsePitch("A4"), 69);
    EXPECT_EQ(bgmc::ParsePitch("C4"), 60);
    EXPECT_EQ(bgmc::ParsePitch("F#3"), 54);
    EXPECT_EQ(bgmc::ParsePitch("Bb5"), 82);
    EXPECT_EQ(bgmc::ParsePitch("H4"), -1);
}

// The rate the player forms from the item, as its tempo change does.
int PlayedRate(const bgmc::Item& item, int tempo) {
    // The whole part wraps to 16 bits, and the fraction counts in 128ths with the remainder
    // dropped. From a tempo of 45, whole 1 and fraction 9 give 45 + 405 / 128 = 48.
    return static_cast<std::int16_t>(tempo * item.whole) + tempo * item.fraction / 128;
}

TEST(ScoreCompiler, TempoChangesReachTheRateThePlayerForms) {
    const std::int16_t base = bgmc::BaseTempo(90, 120);
    // 90 bpm x 120 ticks per beat / 240 = 45. The player's clock runs at four ticks a second per
    // unit of tempo, hence 60 x 4 as the divisor.
    EXPECT_EQ(base, 45);
    for (const double bpm : {96.0, 90.0, 88.0, 80.0, 72.0, 44.0, 180.0, 200.0}) {
        const bgmc::Item item = bgmc::TempoItem(bpm, 120, base);
        EXPECT_EQ(PlayedRate(item, base), std::lround(bpm * 120 / 240)) << bpm;
    }
}

// A quarter note is 12 ticks and a bar 36, the numbers the bar checks below depend on. The bass
// drum is the one drum with a patch.
const char* const Header = R"(
song bpm=100 ticks-per-beat=12 beats-per-bar=3 rhythm=on
instrument piano
  car tl=0
voice lead channel=0 instrument=piano gap=1
voice drums drums gap=1
drum bass
  car tl=0
)";

struct ScoreErrorCase {
    const char* name;
    const char* body;
    const char* message;
};

class ScoreMistake : public testing::TestWithParam<ScoreErrorCase> {};

TEST_P(ScoreMistake, IsReportedWithItsLine) {
    const ScoreErrorCase& c = GetParam();
    const std::string text = std::string(Header) + c.body;
    try {
        bgmc::Arrange(bgmc::ParseScore(text));
        FAIL() << "no error";
    } catch (const bgmc::ScoreError& e) {
        // The case gives a fragment of the message, so the text around it may change freely.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// ShortBar adds up to 12 + 12 = 24 ticks of 36. In UnevenVoices the lead lasts 36 ticks and the
// drums 12.
INSTANTIATE_TEST_SUITE_P(
    ScoreCompiler, ScoreMistake,
    testing::Values(
        ScoreErrorCase{"ShortBar", "section a\n lead: C4:4 D4 |\nend\nplay a\n", "bar of 24 ticks"},
        ScoreErrorCase{"NoPitch", "section a\n lead: X4:2.\nend\nplay a\n", "no pitch"},
        ScoreErrorCase{"UnevenVoices", "section a\n lead: C4:2.\n drums: bd:4\nend\nplay a\n",
                       "differ in length"},
        ScoreErrorCase{"TooManyNotes", "section a\n lead: C4+E4:2.\nend\nplay a\n",
                       "1 channel(s) for 2 notes"},
        ScoreErrorCase{"UnknownSection", "play nowhere\n", "no section 'nowhere'"},
        ScoreErrorCase{"DrumChannelInRhythmMode",
                       "voice more channel=7 instrument=piano\nsection a\n lead: C4:2.\nend\n"
                       "play a\n",
                       "plays drums in rhythm mode"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScoreCompiler, PassKeepsItsLengthAcrossTheLoop) {
    const std::string text = std::string(Header) +
                             "section a\n lead: C4:4 D4 E4~ | E4:2 r:4 |\n"
                             " drums: bd:4 bd bd | bd:2. |\nend\nplay a a\n";
    const bgmc::Arrangement a = bgmc::Arrange(bgmc::ParseScore(text));
    EXPECT_EQ(a.lengthTicks, 2 * 2 * 36);
    const auto events = bgmc::BuildEvents(a);
    int ticks = 0;
    for (const auto& e : events) ticks += e.delayTicks;
    // The end marker brings a delay of its own, so the events before it must fall short of the
    // pass by exactly that much, or the loop would drift.
    EXPECT_EQ(ticks + EndMarkerDelayTicks, a.lengthTicks);
    // The tie: E4 sounds once across the bar line, keyed off once before the rest.
    int keyOns = 0;
    // 0xB0 belongs to channel 0, the lead's, and bit 0x20 is its key-on bit. Tempo items are left
    // out because they are not register writes.
    for (const auto& t : a.items)
        keyOns += !t.item.tempo && t.item.reg == 0xB0 && (t.item.value & 0x20);
    EXPECT_EQ(keyOns, 2 * 3);
}

TEST(ScoreCompiler, RecurringEventsAreStoredAndTheSongChecksOut) {
    const std::string text = std::string(Header) +
                             "section a\n lead: C4:4 D4 C4 | D4 C4 D4 |\n"
                             " drums: bd:4 bd bd | bd bd bd |\nend\nplay a a a a\n";
    bgmc::BgmStats stats;
    const auto bytes = bgmc::WriteBgm(bgmc::Arrange(bgmc::ParseScore(text)), &stats);
    EXPECT_EQ(CheckSongFile(bytes).fault, SongFault::None);
    EXPECT_GT(stats.storedEvents, 0u);
    // Storing an event pays when it is referred to more than once, so there must be more
    // references than stored events.
    EXPECT_GT(stats.references, stats.storedEvents);
    EXPECT_EQ(bytes[25], 1) << "rhythm mode";
    EXPECT_EQ(bytes[bytes.size() - 1], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
}

}  // namespace
