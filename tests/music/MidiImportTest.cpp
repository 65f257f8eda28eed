// SPDX-License-Identifier: GPL-2.0-or-later
// The MIDI import against files that abc2midi writes from small tunes: the song passes the
// player's check, and the chip plays the tune's pitches, drums and tempo.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "tests/music/ToolRun.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

using tooltest::RunTool;

const std::string Bgmc = BGMC_PATH;
const std::string Bgmplay = BGMPLAY_PATH;

// Writes the tune and has abc2midi make a MIDI file of it.
void MakeMidi(const std::string& name, const std::string& abc) {
    std::ofstream(name + ".abc") << abc;
    const auto run = RunTool("abc2midi " + name + ".abc -o " + name + ".mid");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
}

// bgmc --midi `options` NAME.mid `out`, its report shown with the test's output.
tooltest::ToolRun Import(const std::string& name, const std::string& out,
                         const std::string& options = "") {
    const auto run = RunTool(Bgmc + " --midi " + options + " " + name + ".mid " + out);
    std::printf("%s", run.out.c_str());
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
}

struct Strike {
    std::uint64_t sample = 0;
    int channel = 0;
    int pitch = 0;  // MIDI note
};

struct Played {
    double seconds = 0;                         // one pass
    std::vector<Strike> strikes;                // melodic key-ons, in time order
    std::vector<std::pair<double, int>> drums;  // when, and the drum bits struck
};

// Plays one pass through the game's player and listens to the chip's registers.
Played Play(const std::string& song) {
    Played played;
    bgmplay::OfflineChain chain;
    std::uint8_t regs[256] = {};
    chain.TapOplWrites([&](std::uint64_t sample, std::uint8_t reg, std::uint8_t value) {
        if (chain.PassEnded()) return;  // the next pass begins
        const std::uint8_t before = regs[reg];
        regs[reg] = value;
        if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20) != 0 && (before & 0x20) == 0) {
            const int channel = reg - 0xB0;
            const int fnum = regs[0xA0 + channel] | (value & 3) << 8;
            const double hz = fnum * 49716.0 / std::pow(2.0, 20 - (value >> 2 & 7));
            const int pitch = static_cast<int>(std::lround(69 + 12 * std::log2(hz / 440)));
            played.strikes.push_back({sample, channel, pitch});
        } else if (reg == 0xBD && (value & ~before & 0x1F) != 0) {
            played.drums.push_back({static_cast<double>(sample) / 49716, value & ~before & 0x1F});
        }
    });
    if (!chain.Start(song)) return played;
    const std::uint64_t end = chain.RenderPass(60 * 49716, nullptr);
    if (!played.strikes.empty()) {
        played.seconds = static_cast<double>(end - played.strikes.front().sample) / 49716;
    }
    return played;
}

// The report names `text`.
void ExpectReport(const tooltest::ToolRun& run, const std::string& text) {
    EXPECT_NE(run.out.find(text), std::string::npos) << "no \"" << text << "\" in\n" << run.out;
}

std::vector<int> Pitches(const Played& played) {
    std::vector<int> pitches;
    for (const Strike& s : played.strikes) pitches.push_back(s.pitch);
    return pitches;
}

TEST(MidiImport, AbcTunePassesTheCheckAndPlaysItsPitches) {
    MakeMidi("tune",
             "X:1\nT:Little tune\nM:3/4\nL:1/8\nQ:1/4=120\nK:G\n%%MIDI program 73\n"
             "G2 A2 B2 | d3 c B2 | A2 F2 D2 | G6 |\n");
    const auto import = Import("tune", "tune.BGM");
    ExpectReport(import, "1 melodic voice(s), rhythm mode off; 10 notes");
    ExpectReport(import, "0 notes cut short, 0 left out");
    const auto check = RunTool(Bgmplay + " --check tune.BGM");
    EXPECT_EQ(check.status, 0) << check.out;
    ExpectReport(check, "tune.BGM: ok");

    const Played played = Play("tune.BGM");
    // G major: F is sharp.
    EXPECT_EQ(Pitches(played), (std::vector<int>{67, 69, 71, 74, 72, 71, 69, 66, 62, 67}));
    EXPECT_NEAR(played.seconds, 4 * 3 * 0.5, 0.01);  // four bars of three beats at 120
    ASSERT_EQ(played.strikes.size(), 10u);
    // The dotted quarter: d lasts three eighths, c one.
    const double d = static_cast<double>(played.strikes[4].sample - played.strikes[3].sample);
    const double c = static_cast<double>(played.strikes[5].sample - played.strikes[4].sample);
    EXPECT_NEAR(d / c, 3.0, 0.05);
}

const char* const Band =
    "X:1\nT:Band\nM:4/4\nL:1/8\nQ:1/4=120\nK:C\n"
    "V:1\n%%MIDI program 0\n%%MIDI control 7 100\n"
    "C2 E2 G2 c2 | e2 d2 c2 G2 |[Q:1/4=80] A2 B2 c2 d2 | c8 |\n"
    "V:2\n%%MIDI program 33\nC,4 G,,4 | C,4 G,,4 | F,,4 G,,4 | C,8 |\n"
    "V:3\n%%MIDI channel 10\n"
    "C,,2 ^F,,2 D,,2 ^F,,2 | C,,2 ^F,,2 D,,2 ^F,,2 | C,,2 ^F,,2 D,,2 ^F,,2 | C,,2 ^F,,2 D,,2 "
    "^F,,2 |\n";

TEST(MidiImport, TypeOneWithATempoChangeAndADrumTrack) {
    MakeMidi("band", Band);
    const std::string header = tooltest::ReadText("band.mid").substr(8, 2);
    ASSERT_EQ(header, std::string("\0\1", 2)) << "abc2midi wrote no type 1 file";
    const auto import = Import("band", "band.BGM");
    ExpectReport(import, "2 melodic voice(s) and the drums (rhythm mode); 20 notes, 16 drum");
    ExpectReport(import, "controllers 7 (volume)");
    EXPECT_EQ(RunTool(Bgmplay + " --check band.BGM").status, 0);

    const Played played = Play("band.BGM");
    // Two bars at 120 and two at 80.
    EXPECT_NEAR(played.seconds, 2 * 4 * 0.5 + 2 * 4 * 0.75, 0.01);
    ASSERT_EQ(played.drums.size(), 16u);
    constexpr int Bass = 0x10, Snare = 0x08, HiHat = 0x01;
    for (std::size_t i = 0; i < played.drums.size(); ++i) {
        const int expected[4] = {Bass, HiHat, Snare, HiHat};
        EXPECT_EQ(played.drums[i].second, expected[i % 4]) << i;
    }
    // A beat lasts 0.5 s before the change and 0.75 s after it.
    EXPECT_NEAR(played.drums[1].first - played.drums[0].first, 0.5, 0.01);
    EXPECT_NEAR(played.drums[9].first - played.drums[8].first, 0.75, 0.01);
    // The melody and the bass: both parts' pitches, in the order they start.
    std::vector<int> melody;
    std::vector<int> bass;
    for (const Strike& s : played.strikes) (s.pitch >= 60 ? melody : bass).push_back(s.pitch);
    EXPECT_EQ(melody, (std::vector<int>{60, 64, 67, 72, 76, 74, 72, 67, 69, 71, 72, 74, 72}));
    EXPECT_EQ(bass, (std::vector<int>{48, 43, 48, 43, 41, 43, 48}));
}

TEST(MidiImport, TheScoreItWritesCompilesToTheSameSong) {
    MakeMidi("band", Band);
    Import("band", "direct.BGM");
    Import("band", "band.score");
    const auto compiled = RunTool(Bgmc + " band.score viaScore.BGM");
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    EXPECT_EQ(compiled.err, "");  // no warnings
    EXPECT_EQ(tooltest::ReadText("viaScore.BGM"), tooltest::ReadText("direct.BGM"));
    const std::string score = tooltest::ReadText("band.score");
    EXPECT_NE(score.find("tempo: r:1 | r | =80"), std::string::npos) << score;
}

TEST(MidiImport, MoreNotesThanVoicesStealTheOldestAndTheRestIsReported) {
    // Eight notes at once, struck one after another as abc2midi spreads a chord, and a drum:
    // six voices with the drums, nine without.
    MakeMidi("chord",
             "X:1\nT:Chord\nM:4/4\nL:1/4\nQ:1/4=120\nK:C\nV:1\n%%MIDI pitchbend 64 80\n"
             "[CEGcegc'e']4 |\nV:2\n%%MIDI channel 10\nC,,2 _B,,,2 |\n");
    const auto six = Import("chord", "six.BGM");
    ExpectReport(six, "6 melodic voice(s) and the drums");
    ExpectReport(six, "2 notes cut short");
    ExpectReport(six, "1 pitch bend(s)");
    ExpectReport(six, "1 percussion notes with no drum, keys 34 x1");
    // The two newest notes sound; the oldest two make way after a moment.
    const Played played = Play("six.BGM");
    std::vector<int> pitches = Pitches(played);
    EXPECT_EQ(pitches, (std::vector<int>{60, 64, 67, 72, 76, 79, 84, 88}));

    const auto nine = Import("chord", "nine.BGM", "--no-drums");
    ExpectReport(nine, "8 melodic voice(s), rhythm mode off");
    ExpectReport(nine, "0 notes cut short, 0 left out");
    ExpectReport(nine, "channel 10, 2 percussion notes");
}

TEST(MidiImport, FilesThatAreNoMidiAreRefusedAndNothingWritten) {
    MakeMidi("band", Band);
    const std::string band = tooltest::ReadText("band.mid");
    std::string lostEnd = band;  // the first track's end-of-track event made a lyric
    lostEnd[lostEnd.find("\xFF\x2F\x00") + 1] = 0x05;
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty.mid", "", "empty.mid: not a Standard MIDI File"},
        {"text.mid", "X:1\nT:not yet a MIDI file\n", "text.mid: not a Standard MIDI File"},
        {"cut.mid", band.substr(0, 100), "cut.mid: cut short: a chunk at byte 82"},
        {"header.mid", band.substr(0, 20), "header.mid: cut short: a chunk at byte 14"},
        {"lost-end.mid", lostEnd, "lost-end.mid: track 1 has no end-of-track event"},
    };
    for (const auto& c : cases) {
        std::ofstream(c.name, std::ios::binary) << c.bytes;
        std::remove("refused.BGM");
        const auto run = RunTool(Bgmc + " --midi " + c.name + " refused.BGM");
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists("refused.BGM")) << c.name;
    }
}

}  // namespace
