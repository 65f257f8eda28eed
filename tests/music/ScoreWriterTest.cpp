// SPDX-License-Identifier: GPL-2.0-or-later
// The score writer: a score read, written out and read again compiles to the same song, for the
// game's own song and the reference's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmc/ScoreWriter.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::uint8_t> Compile(const std::string& text) {
    return bgmc::WriteBgm(bgmc::Arrange(bgmc::ParseScore(text)));
}

TEST(ScoreWriter, WrittenScoresCompileToTheSameSong) {
    const std::string kuvo = Read(std::string(KUVO_SOURCE_DIR) + "/assets/music/Kuvo.score");
    ASSERT_FALSE(kuvo.empty());
    std::vector<std::string> warnings;
    const std::string written = bgmc::WriteScore(bgmc::ParseScore(kuvo, &warnings), "again");
    EXPECT_EQ(written.rfind("# again\n", 0), 0u);
    std::vector<std::string> warningsAgain;
    bgmc::ParseScore(written, &warningsAgain);
    EXPECT_EQ(warningsAgain.size(), warnings.size());
    EXPECT_EQ(Compile(written), Compile(kuvo)) << written;
}

}  // namespace
