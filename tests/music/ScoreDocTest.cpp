// SPDX-License-Identifier: GPL-2.0-or-later
// The songs in the score language's reference compile as they stand, without a warning, into
// songs the player accepts: the page cannot drift from the compiler.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/ScoreParser.h"

namespace {

// The blocks fenced as ```score: whole songs.
std::vector<std::string> ScoreBlocks(const std::string& markdown) {
    std::vector<std::string> blocks;
    std::istringstream lines(markdown);
    std::string line;
    std::string block;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (!inside && line == "```score") {
            inside = true;
            block.clear();
        } else if (inside && line == "```") {
            inside = false;
            blocks.push_back(block);
        } else if (inside) {
            block += line + "\n";
        }
    }
    return blocks;
}

TEST(ScoreDoc, TheSongsOfTheReferenceCompileWithoutAWarning) {
    std::ifstream in(std::string(KUVO_SOURCE_DIR) + "/docs/score.md");
    ASSERT_TRUE(in) << "docs/score.md";
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> songs = ScoreBlocks(text.str());
    ASSERT_FALSE(songs.empty()) << "no ```score block";
    for (const std::string& song : songs) {
        std::vector<std::string> warnings;
        try {
            const auto bytes = bgmc::WriteBgm(bgmc::Arrange(bgmc::ParseScore(song, &warnings)));
            EXPECT_EQ(CheckSongFile(bytes).fault, SongFault::None);
        } catch (const bgmc::ScoreError& e) {
            ADD_FAILURE() << e.what() << "\n" << song;
        }
        EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
    }
}

}  // namespace
