// SPDX-License-Identifier: GPL-2.0-or-later
// bgmc: compiles a score into a .BGM song file and checks the result by the player's rules.
#include <iostream>

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/CommandLine.h"
#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmc/ScoreWriter.h"
#if BGMC_MIDI
#include "tools/bgmc/MidiFile.h"
#include "tools/bgmc/MidiImport.h"
#endif

namespace {

// Reads a score or a MIDI file into a Score, then arranges, packs and checks it as a song before
// writing it. main settles the command line and picks CompileScore or ImportMidiFile; both hand
// over to WriteSong, unless the import is to be saved as score text. These functions return the
// exit status, 1 after a message on the error stream. WriteSong catches nothing itself, so its
// callers keep it inside the try blocks that report a ScoreError.
constexpr const char* Usage =
    "usage: bgmc SCORE OUTPUT.BGM\n"
    "       bgmc --midi [--no-drums] SONG.mid OUTPUT.BGM|OUTPUT.score\n";

// Arranges and packs the score, checks the song by the player's rules and writes it.
int WriteSong(const bgmc::Score& score, const std::string& outName) {
    const bgmc::Arrangement arrangement = bgmc::Arrange(score);
    bgmc::BgmStats stats;
    const std::vector<std::uint8_t> bytes = bgmc::WriteBgm(arrangement, &stats);
    // Checked in memory before anything is written, so a song that fails leaves the output file as
    // it was.
    const SongProblem problem = CheckSongFile(bytes);
    if (problem.fault != SongFault::None) {
        std::cerr << "bgmc: the song came out broken: " << SongFaultText(problem.fault) << "\n";
        return 1;
    }
    // The file helpers return the fault as text; an empty string means success.
    if (std::string fault = files::WriteWholeFile(outName, bytes); !fault.empty()) {
        std::cerr << "bgmc: " << fault << "\n";
        return 1;
    }
    std::cout << "bgmc: " << outName << ": " << bytes.size() << " bytes, tempo "
              << arrangement.tempo << ", " << stats.events << " events, " << stats.storedEvents
              << " stored, " << stats.references << " references, " << arrangement.lengthTicks
              << " ticks a pass\n";
    return 0;
}

int CompileScore(const std::string& scoreName, const std::string& outName) {
    std::string text;
    if (std::string fault = files::ReadInputFile(scoreName, files::MaxScoreBytes, text);
        !fault.empty()) {
        std::cerr << "bgmc: " << fault << "\n";
        return 1;
    }
    try {
        std::vector<std::string> warnings;
        const bgmc::Score score = bgmc::ParseScore(text, &warnings);
        // Printed before the song is made, so they appear even when WriteSong fails. If ParseScore
        // throws, only its error is shown.
        for (const std::string& w : warnings) std::cerr << scoreName << ": " << w << "\n";
        return WriteSong(score, outName);
    } catch (const bgmc::ScoreError& e) {
        std::cerr << scoreName << ": " << e.what() << "\n";
        return 1;
    }
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size comes first, because the subtraction would wrap round for a text shorter than the
    // ending. Case counts: "A.SCORE" does not end in ".score".
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

#if BGMC_MIDI
int ImportMidiFile(const std::string& midiName, const std::string& outName, bool drums) {
    try {
        const bgmc::MidiSong midi = bgmc::ReadMidiFile(midiName);
        bgmc::ImportReport report;
        const bgmc::Score score = bgmc::ImportMidi(midi, {drums}, report);
        // Printed before the score is arranged or written, so the report is there even when a
        // later step fails.
        for (const std::string& line : report.Lines()) {
            std::cout << "bgmc: " << midiName << ": " << line << "\n";
        }
        // Only the output's name decides between song and score text.
        if (!EndsWith(outName, ".score")) return WriteSong(score, outName);
        const std::string text =
            bgmc::WriteScore(score, "Imported from " + midiName + " by bgmc --midi.");
        // The results are dropped; what matters is that a ScoreError from either call skips the
        // write below.
        bgmc::Arrange(bgmc::ParseScore(text));  // what is written must compile
        if (std::string fault = files::WriteWholeFile(outName, text); !fault.empty()) {
            std::cerr << "bgmc: " << fault << "\n";
            return 1;
        }
        std::cout << "bgmc: " << outName << ": " << text.size() << " bytes of score\n";
        return 0;
    } catch (const bgmc::MidiError& e) {
        std::cerr << "bgmc: " << e.what() << "\n";
    } catch (const bgmc::ScoreError& e) {
        std::cerr << "bgmc: " << midiName << ": " << e.what() << "\n";
    }
    // Reached only after one of the catch blocks above.
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Compiles a score (see docs/score.md) into a .BGM song for the game's player.",
                 "bgmc"};
    songtool::AddVersion(app);
    std::string input;
    std::string output;
    bool midi = false;
    bool noDrums = false;
    app.add_option("INPUT", input, "the score to compile, or with --midi the MIDI file")
        ->required();
    app.add_option("OUTPUT", output,
                   "the song file to write; with --midi a name ending in .score writes the "
                   "imported score instead, to edit further")
        ->required();
    auto* midiFlag = app.add_flag("--midi", midi,
                                  "import a Standard MIDI File (type 0 or 1): its programs on "
                                  "our patches, its percussion on the rhythm-mode drums");
    // Without --midi this flag is an error of the command line, so CompileScore need not know of
    // it.
    app.add_flag("--no-drums", noDrums,
                 "with --midi: nine melodic voices and no drums, the percussion left out")
        ->needs(midiFlag);
    // Tests whether there is a status, not its value: a status of 0 ends the run too.
    if (const auto status = songtool::Parse(app, Usage, argc, argv)) return *status;
    // Comes before either conversion, so that an output naming the input is refused while the
    // input is still whole.
    if (std::string fault = files::OutputIsAnInput(output, {input}); !fault.empty()) {
        std::cerr << "bgmc: " << fault << "\n";
        return 1;
    }
    // The flag exists in every build, so that one without MIDI support can say why it refuses.
    if (midi) {
#if BGMC_MIDI
        return ImportMidiFile(input, output, !noDrums);
#else
        std::cerr << "bgmc: this build reads no MIDI files (it was made without libsmf)\n";
        return 1;
#endif
    }
    return CompileScore(input, output);
}
