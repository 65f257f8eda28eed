// SPDX-License-Identifier: GPL-2.0-or-later
// bgmlevels: each voice of a score rendered on its own through the game's player, with its
// A-weighted level in every section of the pass and its peak, then the accompaniment (every
// voice but the lead), the pitched voices without the drums and the whole song, so that the
// mix is a figure rather than a guess.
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

namespace {

struct Row {
    std::string label;
    std::set<std::string> voices;
};

void PrintRow(const std::string& label, const std::vector<std::int16_t>& samples,
              const std::vector<bgmlevels::SectionSpan>& spans) {
    std::printf("%-14s", label.c_str());
    for (const bgmlevels::SectionSpan& span : spans) {
        std::printf(" %10.1f", bgmlevels::AWeightedDecibels(bgmlevels::Part(samples, span)));
    }
    std::printf(" %10.1f\n", bgmlevels::PeakDecibels(samples));
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Prints each voice's A-weighted level (dB) over every section of one pass of a "
        "score, and its peak (dBFS), as the game's player renders it"};
    std::string scoreFile;
    std::string lead = "melody";
    app.add_option("score", scoreFile, "the score file")->required();
    app.add_option("--lead", lead, "the voice the accompaniment is measured against")
        ->capture_default_str();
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
        for (const bgmc::Voice& voice : score.voices) {
            rows.push_back({voice.name, {voice.name}});
            all.insert(voice.name);
            if (voice.name != lead) accompaniment.insert(voice.name);
            if (!voice.drums) pitched.insert(voice.name);
        }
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
        for (const Row& row : rows) {
            const auto samples = bgmlevels::RenderPass(bgmlevels::Solo(score, row.voices));
            PrintRow(row.label, samples, spans);
            if (row.voices == std::set<std::string>{lead}) leadSamples = samples;
            if (row.voices == accompaniment) accompanimentSamples = samples;
        }
        std::printf("%-14s", "lead over acc.");
        for (const bgmlevels::SectionSpan& span : spans) {
            std::printf(
                " %10.1f",
                bgmlevels::AWeightedDecibels(bgmlevels::Part(leadSamples, span)) -
                    bgmlevels::AWeightedDecibels(bgmlevels::Part(accompanimentSamples, span)));
        }
        std::printf("\n");
    } catch (const bgmc::ScoreError& e) {
        std::cerr << scoreFile << ": " << e.what() << "\n";
        return 1;
    } catch (const platform::ProgramExit& exit) {
        std::cerr << "bgmlevels: the player stopped with code " << exit.code << "\n";
        return 1;
    }
    return 0;
}
