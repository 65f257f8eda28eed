// SPDX-License-Identifier: GPL-2.0-or-later
// The mix measurement: the A-weighting curve, a voice heard on its own, and where each section
// lies in a rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmlevels/VoiceLevels.h"

namespace {

constexpr double RateHz = 49'716.0;

std::vector<std::int16_t> Sine(double hz, double amplitude, double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * RateHz));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(std::lround(
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / RateHz)));
    }
    return samples;
}

TEST(VoiceLevels, AWeightingFollowsTheStandardCurve) {
    struct Case {
        double hz;
        double weightDb;  // the A-weighting table's value
        double toleranceDb;
    };
    // Near half the sample rate a digital filter departs from the analogue curve; the
    // tolerances there are still well inside those of a class 1 sound level meter.
    const Case cases[] = {{50, -30.2, 0.3}, {100, -19.1, 0.3}, {250, -8.6, 0.3},  {1000, 0.0, 0.1},
                          {4000, 1.0, 0.3}, {8000, -1.1, 0.8}, {12500, -4.3, 0.8}};
    const double amplitude = 8192;  // -12 dBFS peak, -15 dB RMS
    const double rmsDb = 20 * std::log10(amplitude / std::numbers::sqrt2 / 32768);
    for (const Case& c : cases) {
        // Two seconds, the first half let go, so that the filter has settled.
        const auto samples = Sine(c.hz, amplitude, 2);
        const double measured =
            bgmlevels::AWeightedDecibels(std::span(samples).subspan(samples.size() / 2));
        EXPECT_NEAR(measured - rmsDb, c.weightDb, c.toleranceDb) << c.hz << " Hz";
    }
    EXPECT_NEAR(bgmlevels::PeakDecibels(Sine(1000, amplitude, 0.1)), -12.04, 0.01);
    EXPECT_EQ(bgmlevels::AWeightedDecibels(std::vector<std::int16_t>(1000, 0)), -200);
}

// The band report: a tone counts in full in its own octave and falls away in the others; the
// mean of a second finds an offset wherever it lies.
TEST(VoiceLevels, BandsHoldTheirOwnOctaveAndTheWindowMeanFindsAnOffset) {
    const double amplitude = 8192;
    const double rmsDb = 20 * std::log10(amplitude / std::numbers::sqrt2 / 32768);
    for (const double hz : {125.0, 1000.0, 4000.0}) {
        const auto samples = Sine(hz, amplitude, 2);
        const auto settled = std::span(samples).subspan(samples.size() / 2);
        EXPECT_NEAR(
            bgmlevels::BandDecibels(settled, hz / std::numbers::sqrt2, hz * std::numbers::sqrt2),
            rmsDb, 1.0)
            << hz << " Hz in its own octave";
        EXPECT_LT(bgmlevels::BandDecibels(settled, 2 * hz / std::numbers::sqrt2,
                                          2 * hz * std::numbers::sqrt2),
                  rmsDb - 9)
            << hz << " Hz in the octave above";
        EXPECT_LT(bgmlevels::BandDecibels(settled, 0, 20), rmsDb - 30) << hz << " Hz under 20 Hz";
    }
    auto samples = Sine(1000, amplitude, 3);
    const std::size_t second = static_cast<std::size_t>(RateHz);
    EXPECT_LT(bgmlevels::LargestWindowMean(samples, second), 0.0001);
    for (std::size_t i = samples.size() / 2; i < samples.size() / 2 + second / 2; ++i) {
        samples[i] = static_cast<std::int16_t>(samples[i] + 655);
    }
    // Half a second 2 % of full scale off zero: a second that holds it all means 1 %.
    EXPECT_NEAR(bgmlevels::LargestWindowMean(samples, second), 0.01, 0.0005);
}

constexpr const char* TwoVoices = R"(song title="t" bpm=120 ticks-per-beat=24 beats-per-bar=2
instrument a feedback=0 additive=0
  mod tl=63
  car sustain=1 tl=0
instrument b feedback=0 additive=0
  mod tl=63
  car sustain=1 tl=0
voice high channel=0 instrument=a
voice low  channel=1 instrument=a
section one
  tempo: =120 r:2 |
  high:  A4:4 A4:4 |
  low:   A3:2 |
end
section two
  tempo: =60 r:2 |
  high:  A4:2 |
  low:   @b A3:2 |
end
play one two
)";

TEST(VoiceLevels, SoloKeepsTheOtherVoicesSetUpButNotTheirNotes) {
    const bgmc::Score score = bgmc::ParseScore(TwoVoices);
    const bgmc::Score solo = bgmlevels::Solo(score, {"high"});
    ASSERT_EQ(solo.voices.size(), 2u);
    for (const auto& [name, section] : solo.sections) {
        EXPECT_FALSE(section.notes.at("high").front().pitches.empty()) << name;
        for (const bgmc::Note& note : section.notes.at("low")) EXPECT_TRUE(note.pitches.empty());
        EXPECT_EQ(section.lengthTicks, score.sections.at(name).lengthTicks);
    }
    EXPECT_EQ(solo.sections.at("two").notes.at("low").front().patchChange, "b");
}

TEST(VoiceLevels, SoloDrumsKeepsOnlyTheDrumsAsked) {
    const bgmc::Score score = bgmc::ParseScore(R"(song title="t" bpm=120 ticks-per-beat=24 rhythm=on
instrument a feedback=0 additive=0
  mod tl=63
  car sustain=1 tl=0
drum bass pitch=D2
  mod tl=20
  car tl=0
drum snare pitch=G3
  op tl=0
voice tune channel=0 instrument=a
voice kit drums
section one
  tune: A4:1 |
  kit:  bd:4 sd bd+sd r |
end
play one
)");
    const int kick = 1 << static_cast<int>(bgmc::Drum::Bass);
    const bgmc::Score solo = bgmlevels::SoloDrums(score, kick);
    const auto& kit = solo.sections.at("one").notes.at("kit");
    ASSERT_EQ(kit.size(), 4u);
    EXPECT_EQ(kit[0].drumMask, kick);
    EXPECT_EQ(kit[1].drumMask, 0);
    EXPECT_EQ(kit[2].drumMask, kick);
    for (const bgmc::Note& note : solo.sections.at("one").notes.at("tune")) {
        EXPECT_TRUE(note.pitches.empty()) << "the tuned voices are silent";
    }
}

TEST(VoiceLevels, SectionsLieWhereTheTempoPlanPutsThem) {
    const bgmc::Score score = bgmc::ParseScore(TwoVoices);
    const auto spans = bgmlevels::SectionSpans(score);
    ASSERT_EQ(spans.size(), 2u);
    // The song starts 10 ticks of 1/48 s after it is loaded; then one bar of two beats at 120,
    // and one at 60 beats a minute.
    const double start = 10.0 / 48;
    EXPECT_NEAR(static_cast<double>(spans[0].firstSample), start * RateHz, 1);
    EXPECT_NEAR(static_cast<double>(spans[0].endSample), (start + 1) * RateHz, RateHz * 0.01);
    EXPECT_EQ(spans[1].firstSample, spans[0].endSample);
    EXPECT_NEAR(static_cast<double>(spans[1].endSample), (start + 3) * RateHz, RateHz * 0.01);

    // The rendering of the pass is as long as the plan says, and the voice heard alone is
    // heard only in its own notes.
    const auto high = bgmlevels::RenderPass(bgmlevels::Solo(score, {"high"}));
    EXPECT_NEAR(static_cast<double>(high.size()), static_cast<double>(spans[1].endSample),
                RateHz * 0.05);
    const auto none = bgmlevels::RenderPass(bgmlevels::Solo(score, {}));
    EXPECT_GT(bgmlevels::AWeightedDecibels(high), -60);
    EXPECT_EQ(bgmlevels::PeakDecibels(none), -200);
}

}  // namespace
