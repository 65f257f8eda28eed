// SPDX-License-Identifier: GPL-2.0-or-later
// bgmc: compiles a score into a .BGM song file and checks the result by the player's rules.
#include <fstream>
#include <iostream>
#include <sstream>

#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/ScoreParser.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bgmc SCORE OUTPUT.BGM\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "bgmc: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const bgmc::Score score = bgmc::ParseScore(text.str());
        const bgmc::Arrangement arrangement = bgmc::Arrange(score);
        bgmc::BgmStats stats;
        const std::vector<std::uint8_t> bytes = bgmc::WriteBgm(arrangement, &stats);
        const SongProblem problem = CheckSongFile(bytes);
        if (problem.fault != SongFault::None) {
            std::cerr << "bgmc: the song came out broken: " << SongFaultText(problem.fault) << "\n";
            return 1;
        }
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "bgmc: cannot write " << argv[2] << "\n";
            return 1;
        }
        std::cout << "bgmc: " << argv[2] << ": " << bytes.size() << " bytes, tempo "
                  << arrangement.tempo << ", " << stats.events << " events, " << stats.storedEvents
                  << " stored, " << stats.references << " references, " << arrangement.lengthTicks
                  << " ticks a pass\n";
    } catch (const bgmc::ScoreError& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
