// SPDX-License-Identifier: GPL-2.0-or-later
// bgmc: compiles a score into a .BGM song file and checks the result by the player's rules.
#include <fstream>
#include <iostream>
#include <sstream>

#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/CommandLine.h"
#include "tools/bgmc/ScoreParser.h"

namespace {

constexpr const char* Usage = "usage: bgmc SCORE OUTPUT.BGM\n";

// Arranges and packs the score, checks the song by the player's rules and writes it.
int WriteSong(const bgmc::Score& score, const std::string& outName) {
    const bgmc::Arrangement arrangement = bgmc::Arrange(score);
    bgmc::BgmStats stats;
    const std::vector<std::uint8_t> bytes = bgmc::WriteBgm(arrangement, &stats);
    const SongProblem problem = CheckSongFile(bytes);
    if (problem.fault != SongFault::None) {
        std::cerr << "bgmc: the song came out broken: " << SongFaultText(problem.fault) << "\n";
        return 1;
    }
    std::ofstream out(outName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "bgmc: cannot write " << outName << "\n";
        return 1;
    }
    std::cout << "bgmc: " << outName << ": " << bytes.size() << " bytes, tempo "
              << arrangement.tempo << ", " << stats.events << " events, " << stats.storedEvents
              << " stored, " << stats.references << " references, " << arrangement.lengthTicks
              << " ticks a pass\n";
    return 0;
}

int CompileScore(const std::string& scoreName, const std::string& outName) {
    std::ifstream in(scoreName);
    if (!in) {
        std::cerr << "bgmc: cannot read " << scoreName << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        std::vector<std::string> warnings;
        const bgmc::Score score = bgmc::ParseScore(text.str(), &warnings);
        for (const std::string& w : warnings) std::cerr << scoreName << ": " << w << "\n";
        return WriteSong(score, outName);
    } catch (const bgmc::ScoreError& e) {
        std::cerr << scoreName << ": " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles a score (see docs/score.md) into a .BGM song for the game's player.",
                 "bgmc"};
    songtool::AddVersion(app);
    std::string input;
    std::string output;
    app.add_option("SCORE", input, "the score to compile")->required();
    app.add_option("OUTPUT", output, "the song file to write")->required();
    if (const auto status = songtool::Parse(app, Usage, argc, argv)) return *status;
    return CompileScore(input, output);
}
