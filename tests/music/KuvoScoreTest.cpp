// SPDX-License-Identifier: GPL-2.0-or-later
// The game's song as a listener hears it: the melody above its accompaniment in both verses,
// drums that do not set the peaks, and no semitone clash where a bar begins on a held note.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmlevels/VoiceLevels.h"

namespace {

bgmc::Score GameScore() {
    std::ifstream in(std::string(KUVO_SOURCE_DIR) + "/assets/music/Kuvo.score");
    std::stringstream text;
    text << in.rdbuf();
    return bgmc::ParseScore(text.str());
}

TEST(KuvoScore, MelodyStandsAboveItsAccompanimentInEachVerse) {
    bgmc::Score score = GameScore();
    // Only the verses: each sets its own tempo and instruments, so they play as in the pass.
    score.order = {"verseA", "verseB"};
    std::set<std::string> accompaniment;
    for (const bgmc::Voice& voice : score.voices) {
        if (voice.name != "melody") accompaniment.insert(voice.name);
    }
    const auto melody = bgmlevels::RenderPass(bgmlevels::Solo(score, {"melody"}));
    const auto rest = bgmlevels::RenderPass(bgmlevels::Solo(score, accompaniment));
    for (const bgmlevels::SectionSpan& span : bgmlevels::SectionSpans(score)) {
        const double lead = bgmlevels::AWeightedDecibels(bgmlevels::Part(melody, span));
        const double under = bgmlevels::AWeightedDecibels(bgmlevels::Part(rest, span));
        EXPECT_GE(lead - under, 4.0)
            << span.name << ": melody " << lead << " dB(A), the rest " << under << " dB(A)";
    }
}

// The loudest moments of the song belong to its tunes, not to a drum stroke.
TEST(KuvoScore, DrumsStayBelowThePeaksOfThePitchedVoices) {
    const bgmc::Score score = GameScore();
    std::set<std::string> drums;
    std::set<std::string> pitched;
    for (const bgmc::Voice& voice : score.voices)
        (voice.drums ? drums : pitched).insert(voice.name);
    const double drumPeak =
        bgmlevels::PeakDecibels(bgmlevels::RenderPass(bgmlevels::Solo(score, drums)));
    const double tunePeak =
        bgmlevels::PeakDecibels(bgmlevels::RenderPass(bgmlevels::Solo(score, pitched)));
    EXPECT_LT(drumPeak, tunePeak - 3.0) << "drums " << drumPeak << " dBFS, the rest " << tunePeak;
}

int PitchClassDistance(int a, int b) {
    const int d = ((a - b) % 12 + 12) % 12;
    return std::min(d, 12 - d);
}

TEST(KuvoScore, NoSectionsFourthBarOpensOnASemitoneClash) {
    const bgmc::Score score = GameScore();
    const int downbeat = 3 * score.beatsPerBar * score.ticksPerBeat;
    for (const auto& [name, section] : score.sections) {
        std::vector<std::pair<std::string, int>> sounding;
        for (const auto& [voice, notes] : section.notes) {
            for (const bgmc::Note& note : notes) {
                if (note.startTicks <= downbeat && downbeat < note.startTicks + note.lengthTicks) {
                    for (const int pitch : note.pitches) sounding.emplace_back(voice, pitch);
                }
            }
        }
        ASSERT_FALSE(sounding.empty()) << name;
        for (std::size_t i = 0; i < sounding.size(); ++i) {
            for (std::size_t j = i + 1; j < sounding.size(); ++j) {
                EXPECT_NE(PitchClassDistance(sounding[i].second, sounding[j].second), 1)
                    << name << ": " << sounding[i].first << " " << sounding[i].second << " against "
                    << sounding[j].first << " " << sounding[j].second;
            }
        }
    }
}

}  // namespace
