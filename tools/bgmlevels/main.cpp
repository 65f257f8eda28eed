// SPDX-License-Identifier: GPL-2.0-or-later
// bgmlevels: each voice of a score rendered on its own through the game's player, with its
// A-weighted level in every section of the pass and its peak, then the accompaniment (every
// voice but the lead), the pitched voices without the drums and the whole song, so that the
// mix is a figure rather than a guess. With --bands, the same renders in octave bands, with the
// largest mean of a second (the DC a speaker would be pushed by); --wav keeps them as files.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/InputFile.h"
#include "platform/Platform.h"
#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmlevels/VoiceLevels.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

// Turns a parsed score into a list of rows, each a set of voices or a single drum, and plays each
// row as a full pass of its own. The section spans are worked out once, from the whole score, and
// cut every render, so they fit as long as a reduced score keeps the timing of the full one. Each
// row is printed as soon as it is rendered. The lead's and the accompaniment's samples are copied
// aside for the difference line, and the band table comes last, from renders kept in the order of
// the rows.
struct Row {
    std::string label;
    std::set<std::string> voices;
    int drumMask = -1;  // one drum of the drum voice alone, or -1 for whole voices

    // A mask of 0 or more decides alone: `voices` is then not looked at, and the drum rows leave
    // it empty.
    bgmc::Score Render(const bgmc::Score& score) const {
        return drumMask < 0 ? bgmlevels::Solo(score, voices)
                            : bgmlevels::SoloDrums(score, drumMask);
    }
};

// Each drum on its own, as the score names its strokes.
constexpr std::pair<const char*, bgmc::Drum> DrumRows[] = {{"  bd", bgmc::Drum::Bass},
                                                           {"  sd", bgmc::Drum::Snare},
                                                           {"  tt", bgmc::Drum::Tom},
                                                           {"  cy", bgmc::Drum::Cymbal},
                                                           {"  hh", bgmc::Drum::HiHat}};

// Prints one line of the table under the header that main has printed, so the widths here and
// there must change together. The peak covers the whole render, not just the sections.
void PrintRow(const std::string& label, const std::vector<std::int16_t>& samples,
              const std::vector<bgmlevels::SectionSpan>& spans) {
    std::printf("%-14s", label.c_str());
    for (const bgmlevels::SectionSpan& span : spans) {
        std::printf(" %10.1f", bgmlevels::AWeightedDecibels(bgmlevels::Part(samples, span)));
    }
    std::printf(" %10.1f\n", bgmlevels::PeakDecibels(samples));
}

void PrintBands(const std::string& label, const std::vector<std::int16_t>& samples) {
    std::printf("%-14s", label.c_str());
    for (const bgmlevels::Band& band : bgmlevels::ReportBands()) {
        std::printf(" %6.1f", bgmlevels::BandDecibels(samples, band.lowHz, band.highHz));
    }
    // A window of as many samples as the rate is one second long. The mean is a fraction of full
    // scale, so 0.005 is printed as 0.500 per cent.
    const auto second = static_cast<std::size_t>(platform::OplSampleRateHz);
    std::printf(" %8.3f\n", 100 * bgmlevels::LargestWindowMean(samples, second));
}

// Makes a row's label fit for a file name: blanks go and dots become underscores, so "  bd" gives
// "bd" and "whole song" gives "wholesong".
std::string FileLabel(const std::string& label) {
    std::string name;
    for (const char c : label) {
        if (c != ' ') name += c == '.' ? '_' : c;
    }
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Prints each voice's A-weighted level (dB) over every section of one pass of a "
        "score, and its peak (dBFS), as the game's player renders it"};
    std::string scoreFile;
    std::string lead = "melody";
    bool bands = false;
    std::string wavFolder;
    app.add_option("score", scoreFile, "the score file")->required();
    app.add_option("--lead", lead, "the voice the accompaniment is measured against")
        ->capture_default_str();
    app.add_flag("--bands", bands,
                 "also print each render's RMS in octave bands over the pass (dBFS) and the "
                 "largest mean of any second (per cent of full scale)");
    app.add_option("--wav", wavFolder, "write each render as a WAV file into this folder");
    // The macro returns from main by itself, both for a bad command line and after printing the
    // help.
    CLI11_PARSE(app, argc, argv);

    std::string text;
    if (std::string fault = files::ReadInputFile(scoreFile, files::MaxScoreBytes, text);
        !fault.empty()) {
        std::cerr << "bgmlevels: " << fault << "\n";
        return 1;
    }
    try {
        const bgmc::Score score = bgmc::ParseScore(text);
        std::vector<Row> rows;
        std::set<std::string> all;
        std::set<std::string> accompaniment;
        std::set<std::string> pitched;
        // Rows follow the order of the score, and the five single drums come straight after their
        // drum voice, so that their indented labels read as its parts.
        for (const bgmc::Voice& voice : score.voices) {
            rows.push_back({voice.name, {voice.name}});
            if (voice.drums) {
                for (const auto& [label, drum] : DrumRows) {
                    // One bit is set, at the position of the drum's enumerator, which is the form
                    // SoloDrums takes.
                    rows.push_back({label, {}, 1 << static_cast<int>(drum)});
                }
            }
            all.insert(voice.name);
            if (voice.name != lead) accompaniment.insert(voice.name);
            if (!voice.drums) pitched.insert(voice.name);
        }
        // Asked before the first render: with an unknown lead no row would fill `leadSamples`, and
        // the last line would compare against nothing.
        if (!all.contains(lead)) {
            std::cerr << "bgmlevels: the score has no voice " << lead << "\n";
            return 1;
        }
        rows.push_back({"accompaniment", accompaniment});
        rows.push_back({"pitched voices", pitched});
        rows.push_back({"whole song", all});

        const auto spans = bgmlevels::SectionSpans(score);
        std::printf("%-14s", "dB(A)");
        for (const bgmlevels::SectionSpan& span : spans) std::printf(" %10s", span.name.c_str());
        std::printf(" %10s\n", "peak dBFS");
        std::vector<std::int16_t> leadSamples;
        std::vector<std::int16_t> accompanimentSamples;
        std::vector<std::vector<std::int16_t>> renders;
        for (const Row& row : rows) {
            renders.push_back(bgmlevels::RenderPass(row.Render(score)));
            const auto& samples = renders.back();
            PrintRow(row.label, samples, spans);
            // The mask must be tested as well as the voices. If the drum voice is the lead and the
            // only voice, `accompaniment` is empty, and so is the `voices` of each single drum,
            // which would then pass for the accompaniment.
            if (row.drumMask < 0 && row.voices == std::set<std::string>{lead}) {
                leadSamples = samples;
            }
            if (row.drumMask < 0 && row.voices == accompaniment) accompanimentSamples = samples;
            if (!wavFolder.empty()) {
                const std::string name = wavFolder + "/" + FileLabel(row.label) + ".wav";
                if (const std::string wrong =
                        bgmplay::WriteWav(name, samples, platform::OplSampleRateHz);
                    !wrong.empty()) {
                    std::cerr << "bgmlevels: " << wrong << "\n";
                    return 1;
                }
            }
            // The element stays in place, emptied, as the band table is the one later reader of
            // `renders`. The copies for the lead line have been taken by now.
            if (!bands) renders.back().clear();
        }
        std::printf("%-14s", "lead over acc.");
        // Subtracting decibels gives the ratio of the two levels: a lead at -12.0 over an
        // accompaniment at -18.0 prints 6.0. Silence counts as -200, so a section where the lead
        // rests beside an accompaniment at -20 prints -180.0.
        for (const bgmlevels::SectionSpan& span : spans) {
            std::printf(
                " %10.1f",
                bgmlevels::AWeightedDecibels(bgmlevels::Part(leadSamples, span)) -
                    bgmlevels::AWeightedDecibels(bgmlevels::Part(accompanimentSamples, span)));
        }
        std::printf("\n");
        if (bands) {
            std::printf("\n%-14s", "band dBFS");
            for (const bgmlevels::Band& band : bgmlevels::ReportBands()) {
                std::printf(" %6s", band.name);
            }
            std::printf(" %8s\n", "mean 1 s %");
            // The loop above added one render per row, so the same index finds the label and its
            // samples.
            for (std::size_t i = 0; i < rows.size(); ++i) PrintBands(rows[i].label, renders[i]);
        }
    } catch (const bgmc::ScoreError& e) {
        std::cerr << scoreFile << ": " << e.what() << "\n";
        return 1;
    } catch (const platform::ProgramExit& exit) {
        // The player's own code is shown in the message, while the tool itself ends with 1 as for
        // its other failures.
        std::cerr << "bgmlevels: the player stopped with code " << exit.code << "\n";
        return 1;
    }
    return 0;
}
