// SPDX-License-Identifier: GPL-2.0-or-later
// The game's song as a listener hears it: the melody above its accompaniment wherever it plays,
// drums that do not set the peaks, a kick that small speakers can play and that leads the
// snare, no DC, and no semitone clash where a bar begins on a held note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Opl2.h"
#include "tests/music/GameScore.h"
#include "tools/bgmlevels/VoiceLevels.h"

namespace {

using musictest::GameScore;

constexpr double RateHz = platform::OplSampleRateHz;

TEST(KuvoScore, MelodyStandsAboveItsAccompanimentWhereverItPlays) {
    bgmc::Score score = GameScore();
    // Only the sections with a tune: each sets its own tempo, and they keep their order, so
    // they play with the instruments they have in the pass.
    std::vector<std::string> withTune;
    for (const std::string& name : score.order) {
        const auto& notes = score.sections.at(name).notes;
        const auto melody = notes.find("melody");
        if (melody != notes.end() &&
            std::any_of(melody->second.begin(), melody->second.end(),
                        [](const bgmc::Note& note) { return !note.pitches.empty(); })) {
            withTune.push_back(name);
        }
    }
    ASSERT_GE(withTune.size(), 3u);
    score.order = withTune;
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

// The start of every bar of the pass, in samples of its rendering. Each section of the song
// keeps one tempo, so its bars divide its span evenly.
std::vector<std::size_t> BarStarts(const bgmc::Score& score) {
    const int barTicks = score.beatsPerBar * score.ticksPerBeat;
    std::vector<std::size_t> starts;
    for (const bgmlevels::SectionSpan& span : bgmlevels::SectionSpans(score)) {
        const bgmc::Section& section = score.sections.at(span.name);
        EXPECT_LE(section.tempo.size(), 1u) << span.name;
        if (!section.tempo.empty()) {
            EXPECT_EQ(section.tempo.front().startTicks, 0) << span.name;
        }
        const int bars = section.lengthTicks / barTicks;
        for (int bar = 0; bar < bars; ++bar) {
            starts.push_back(span.firstSample + (span.endSample - span.firstSample) *
                                                    static_cast<std::size_t>(bar) /
                                                    static_cast<std::size_t>(bars));
        }
    }
    return starts;
}

int DrumBit(bgmc::Drum drum) {
    return 1 << static_cast<int>(drum);
}

int Peak(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// The kick leads the bar: on every downbeat it strikes, its peak stands 3 dB or more above the
// loudest snare stroke of that bar.
TEST(KuvoScore, KickOnTheDownbeatPeaksAboveTheSnare) {
    const bgmc::Score score = GameScore();
    const auto kick = bgmlevels::RenderPass(bgmlevels::SoloDrums(score, DrumBit(bgmc::Drum::Bass)));
    const auto snare =
        bgmlevels::RenderPass(bgmlevels::SoloDrums(score, DrumBit(bgmc::Drum::Snare)));
    const std::vector<std::size_t> bars = BarStarts(score);
    const auto stroke = static_cast<std::size_t>(0.08 * RateHz);
    int kicks = 0;
    for (std::size_t bar = 0; bar < bars.size(); ++bar) {
        const std::size_t end = bar + 1 < bars.size() ? bars[bar + 1] : kick.size();
        const auto first = std::min(bars[bar], kick.size());
        const int kickPeak =
            Peak(std::span(kick).subspan(first, std::min(stroke, kick.size() - first)));
        if (kickPeak < 100) continue;  // no kick in this bar's downbeat
        ++kicks;
        const auto snareFirst = std::min(bars[bar], snare.size());
        const int snarePeak =
            Peak(std::span(snare).subspan(snareFirst, std::min(end, snare.size()) - snareFirst));
        EXPECT_GE(20 * std::log10(static_cast<double>(kickPeak) / std::max(snarePeak, 1)), 3.0)
            << "bar " << bar + 1 << " of the pass: kick " << kickPeak << ", snare " << snarePeak;
    }
    EXPECT_GE(kicks, static_cast<int>(bars.size()) / 2) << "a kick on most downbeats";
}

// A kick whose energy lies under 50 Hz is lost on a laptop's or a phone's speaker.
TEST(KuvoScore, KickHasItsEnergyFromFiftyHertzUp) {
    const bgmc::Score score = GameScore();
    const auto kick = bgmlevels::RenderPass(bgmlevels::SoloDrums(score, DrumBit(bgmc::Drum::Bass)));
    const double below = bgmlevels::BandDecibels(kick, 0, 50);
    const double above = bgmlevels::BandDecibels(kick, 50, 16'000);
    EXPECT_GE(above - below, 6.0) << "below 50 Hz " << below << " dB, above " << above << " dB";
}

// What reaches the speaker has no DC: the mean of any second of the mix stays under 0.1 % of
// full scale.
TEST(KuvoScore, NoSecondOfTheMixSitsOffZero) {
    const bgmc::Score score = GameScore();
    std::set<std::string> all;
    for (const bgmc::Voice& voice : score.voices) all.insert(voice.name);
    const auto mix = bgmlevels::RenderPass(bgmlevels::Solo(score, all));
    EXPECT_LT(bgmlevels::LargestWindowMean(mix, static_cast<std::size_t>(RateHz)), 0.001);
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
