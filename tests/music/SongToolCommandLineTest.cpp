// SPDX-License-Identifier: GPL-2.0-or-later
// The song tools' command lines: help and version on standard output, and a mistake as one line
// and the usage on standard error, with exit status 2 and no file written.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/music/ToolRun.h"

namespace {

using tooltest::RunTool;

// Runs the two song tools as separate processes and checks exit status, standard output and
// standard error. Each row of the table is one wrong command line, put through the same test; a
// second test asks both tools for help and version. The rows share the file name out.any in the
// working directory, which shows whether a refused command wrote anything.
const std::string Song = std::string(KUVO_RUN_DIR) + "/Kuvo.BGM";
const std::string Score = std::string(KUVO_SOURCE_DIR) + "/assets/music/Kuvo.score";

struct Mistake {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::string command;  // writes out.any, if it writes at all
    // Looked for anywhere in the first line of standard error, so a row may give only the telling
    // part.
    const char* says;
};

class SongToolMistake : public testing::TestWithParam<Mistake> {};

TEST_P(SongToolMistake, IsOneLineAndTheUsageWithNothingWritten) {
    // A file left by an earlier run would fail the last check; a missing one is no error here.
    std::remove("out.any");
    const auto run = RunTool(GetParam().command);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const auto firstLineEnd = run.err.find('\n');
    // Stops here without a newline, since the checks below count from its position.
    ASSERT_NE(firstLineEnd, std::string::npos) << run.err;
    EXPECT_NE(run.err.substr(0, firstLineEnd).find(GetParam().says), std::string::npos) << run.err;
    // If nothing follows the first line, this compares an empty string and fails without throwing.
    EXPECT_EQ(run.err.compare(firstLineEnd + 1, 6, "usage:"), 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists("out.any"));
}

// Rows give a real score or song wherever one is not the thing missing, so only the command line
// can be at fault.
INSTANTIATE_TEST_SUITE_P(
    SongTools, SongToolMistake,
    testing::Values(
        Mistake{"BgmcUnknownOption", std::string(BGMC_PATH) + " --loud " + Score + " out.any",
                "bgmc: The following argument was not expected: --loud"},
        Mistake{"BgmcNoOutput", std::string(BGMC_PATH) + " " + Score, "bgmc: OUTPUT is required"},
        Mistake{"BgmcNoDrumsWithoutMidi",
                std::string(BGMC_PATH) + " --no-drums " + Score + " out.any", "--midi"},
        Mistake{"BgmplayUnknownOption", std::string(BGMPLAY_PATH) + " --dro out.any -x " + Song,
                "bgmplay: The following argument was not expected: -x"},
        Mistake{"BgmplayTwoOutputs",
                std::string(BGMPLAY_PATH) + " --wav out.any --dro out.any " + Song,
                "--wav excludes --dro"},
        Mistake{"BgmplayNegativeSeconds",
                std::string(BGMPLAY_PATH) + " --seconds -3 --wav out.any " + Song,
                "--seconds: wants a positive number"},
        Mistake{"BgmplayNoSong", std::string(BGMPLAY_PATH) + " --check", "SONG is required"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SongTools, HelpAndVersionGoToStandardOutput) {
    for (const std::string tool : {BGMC_PATH, BGMPLAY_PATH}) {
        const std::string name = std::filesystem::path(tool).filename().string();
        const auto help = RunTool(tool + " --help");
        EXPECT_EQ(help.status, 0) << name;
        EXPECT_NE(help.out.find("Usage: " + name), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        const auto version = RunTool(tool + " --version");
        EXPECT_EQ(version.status, 0) << name;
        // Searching backwards from position 0 can match only at the very start, so the output must
        // begin with the name and version.
        EXPECT_EQ(version.out.rfind(name + " " + KUVO_VERSION, 0), 0u) << version.out;
    }
    const auto help = RunTool(std::string(BGMPLAY_PATH) + " --help");
    for (const char* option : {"--wav", "--dro", "--check", "--seconds"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
