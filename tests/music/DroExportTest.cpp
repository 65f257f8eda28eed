// SPDX-License-Identifier: GPL-2.0-or-later
// The DRO export played back by another OPL player, Debian's adplay with its Nuked emulator,
// against the player's own render of the same song.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/music/ToolRun.h"

namespace {

using tooltest::Quote;
using tooltest::RunTool;

const std::string Song = std::string(KUVO_RUN_DIR) + "/Kuvo.BGM";

TEST(DroExport, AdplayPlaysTheSameMusicAsTheWav) {
    const auto dro = RunTool(std::string(BGMPLAY_PATH) + " --dro song.dro " + Quote(Song));
    ASSERT_EQ(dro.status, 0) << dro.err;
    ASSERT_EQ(RunTool(std::string(BGMPLAY_PATH) + " --wav song.wav " + Quote(Song)).status, 0);
    const auto adplay = RunTool(
        "adplay -e nuked -O disk -d adplay.wav -f 49716 --stereo --16bit -o "
        "song.dro");
    ASSERT_EQ(adplay.status, 0) << adplay.err;

    const tooltest::Sound ours = tooltest::ReadWav("song.wav");
    const tooltest::Sound theirs = tooltest::ReadWav("adplay.wav");
    ASSERT_GT(ours.Seconds(), 10);
    const double lengthRatio = theirs.Seconds() / ours.Seconds();
    // adplay keeps time a little differently (its pass runs about 0.1 % short, and its notes
    // may start a few milliseconds apart from ours): its windows are stretched by the length
    // ratio, and the best of a few small offsets is taken, so that a window of each covers the
    // same notes.
    double correlation = -1;
    double lagMs = 0;  // how much later ours sounds
    for (int ms = -20; ms <= 20; ms += 5) {
        const double c = tooltest::Correlation(
            tooltest::Envelope(ours, 0.05, std::max(ms, 0) / 1000.0),
            tooltest::Envelope(theirs, 0.05 * lengthRatio, std::max(-ms, 0) / 1000.0));
        if (c > correlation) {
            correlation = c;
            lagMs = ms;
        }
    }
    std::printf(
        "DRO: %.2f s through adplay, %.2f s through bgmplay: ratio %.4f; loudness "
        "envelopes (50 ms) correlate %.4f, ours %+.0f ms later\n",
        theirs.Seconds(), ours.Seconds(), lengthRatio, correlation, lagMs);
    EXPECT_NEAR(lengthRatio, 1.0, 0.01);
    EXPECT_GE(correlation, 0.95);
}

TEST(DroExport, SecondsSetTheLengthAndASongThatDoesNotLoadWritesNothing) {
    std::remove("part.dro");
    ASSERT_EQ(
        RunTool(std::string(BGMPLAY_PATH) + " --seconds 2 --dro part.dro " + Quote(Song)).status,
        0);
    const std::string bytes = tooltest::ReadText("part.dro");
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 8), "DBRAWOPL");
    const auto ms = static_cast<std::uint8_t>(bytes[16]) | static_cast<std::uint8_t>(bytes[17])
                                                               << 8;
    EXPECT_EQ(ms, 2000);

    std::remove("none.dro");
    const auto missing = RunTool(std::string(BGMPLAY_PATH) + " --dro none.dro no-such-song.BGM");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no-such-song.BGM"), std::string::npos) << missing.err;
    EXPECT_FALSE(std::filesystem::exists("none.dro"));
}

}  // namespace
