// SPDX-License-Identifier: GPL-2.0-or-later
// The output's coupling: DC and sub-sonic drift taken out after the chip, the audible band left
// as it is, and the same samples however the stream is cut into buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "platform/DcBlocker.h"
#include "tests/music/MusicFixture.h"

namespace {

using musictest::MusicMachine;

constexpr double RateHz = 49'716.0;

std::vector<std::int16_t> Tone(double hz, double amplitude, double offset, std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(std::lround(
            offset +
            amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / RateHz)));
    }
    return samples;
}

double Mean(std::span<const std::int16_t> samples) {
    return std::accumulate(samples.begin(), samples.end(), 0.0) /
           static_cast<double>(samples.size());
}

double Rms(std::span<const std::int16_t> samples) {
    double sum = 0;
    for (const std::int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(Coupling, PassesTheAudibleBandAndStopsTheDc) {
    struct Case {
        double hz;
        double gainDb;  // a first-order high-pass with its corner at 20 Hz
        double toleranceDb;
    };
    const Case cases[] = {{10, -7.0, 0.3},    {20, -3.0, 0.2},   {50, -0.65, 0.1},
                          {200, -0.05, 0.02}, {1000, 0.0, 0.02}, {8000, 0.0, 0.02}};
    const auto count = static_cast<std::size_t>(2 * RateHz);
    for (const Case& c : cases) {
        // On a large offset: the offset goes, the tone stays.
        auto samples = Tone(c.hz, 8000, 12000, count);
        platform::DcBlocker coupling;
        coupling.Filter(samples);
        const auto settled = std::span<const std::int16_t>(samples).subspan(count / 2);
        const double gainDb = 20 * std::log10(Rms(settled) / (8000 / std::numbers::sqrt2));
        EXPECT_NEAR(gainDb, c.gainDb, c.toleranceDb) << c.hz << " Hz";
        EXPECT_LT(std::abs(Mean(settled)), 32.768 / 4) << c.hz << " Hz";
    }
}

TEST(Coupling, AStepDiesAwayToSilenceAndAJumpAcrossFullScaleSaturates) {
    std::vector<std::int16_t> step(static_cast<std::size_t>(RateHz), 20000);
    platform::DcBlocker coupling;
    coupling.Filter(step);
    EXPECT_NEAR(step.front(), 20000 * (1 - 2 * std::numbers::pi * 20 / RateHz), 2);
    EXPECT_EQ(step.back(), 0) << "the state settles on zero, not one step beside it";
    // Settled at the bottom, then the top: the jump is held at the limit, not wrapped round
    // to the other side.
    std::vector<std::int16_t> jump(static_cast<std::size_t>(RateHz), -32768);
    jump.push_back(32767);
    coupling.Filter(jump);
    EXPECT_EQ(jump[jump.size() - 2], 0);
    EXPECT_EQ(jump.back(), 32767);
}

// The offset is taken away in whole steps of two: every sample keeps the low bit the chip
// gave it, so that a capture still shows whose grain it has (the host's tests tell the
// emulators apart by it).
TEST(Coupling, EachSampleKeepsItsLowBit) {
    std::vector<std::int16_t> samples = Tone(50, 9000, 7001, static_cast<std::size_t>(RateHz));
    for (std::size_t i = 0; i < samples.size(); i += 3)
        samples[i] = static_cast<std::int16_t>(samples[i] | 1);
    const std::vector<std::int16_t> before = samples;
    platform::DcBlocker coupling;
    coupling.Filter(samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ((samples[i] - before[i]) % 2, 0) << "sample " << i;
    }
    EXPECT_LT(std::abs(Mean(std::span<const std::int16_t>(samples).subspan(samples.size() / 2))),
              2.0);
}

// A held half-sine note, a waveform that sits wholly above zero.
void HoldHalfSine() {
    OplWrite(0x01, 0x20);
    OplWrite(0x20, 0x01);
    OplWrite(0x23, 0x01);
    OplWrite(0x40, 0x3F);
    OplWrite(0x43, 0x00);
    OplWrite(0x63, 0xF0);
    OplWrite(0x83, 0x00);
    OplWrite(0xE3, 0x01);
    OplWrite(0xC0, 0x01);
    OplWrite(0xA0, 0x44);
    OplWrite(0xB0, 0x32);
}

TEST(Coupling, TheChainFiltersTheChipsUnchangedSamples) {
    const auto count = static_cast<std::size_t>(RateHz);
    std::vector<std::int16_t> heard(count);
    {
        MusicMachine m;
        HoldHalfSine();
        m.Sound().RenderSamples(heard);
    }
    // The same writes straight to a chip: its own output keeps the offset.
    platform::Opl2 chip;
    for (const auto& [reg, value] : std::initializer_list<std::pair<int, int>>{{0x01, 0x20},
                                                                               {0x20, 0x01},
                                                                               {0x23, 0x01},
                                                                               {0x40, 0x3F},
                                                                               {0x43, 0x00},
                                                                               {0x63, 0xF0},
                                                                               {0x83, 0x00},
                                                                               {0xE3, 0x01},
                                                                               {0xC0, 0x01},
                                                                               {0xA0, 0x44},
                                                                               {0xB0, 0x32}}) {
        chip.WriteRegister(static_cast<std::uint8_t>(reg), static_cast<std::uint8_t>(value));
    }
    std::vector<std::int16_t> raw(count);
    chip.Render(raw.data(), raw.size());
    const auto lastHalf = [&](const std::vector<std::int16_t>& v) {
        return std::span<const std::int16_t>(v).subspan(count / 2);
    };
    EXPECT_GT(Mean(lastHalf(raw)), 1000) << "the chip's half sine sits above zero";
    EXPECT_LT(std::abs(Mean(lastHalf(heard))), 32.768) << "under 0.1 % of full scale";
    platform::DcBlocker coupling;
    coupling.Filter(raw);
    EXPECT_EQ(heard, raw);
}

TEST(Coupling, BuffersOfAnySizeGiveTheSameStream) {
    const std::size_t count = 6000;
    std::vector<std::int16_t> whole(count);
    {
        MusicMachine m;
        HoldHalfSine();
        m.Sound().RenderSamples(whole);
    }
    for (const std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{2048}}) {
        MusicMachine m;
        HoldHalfSine();
        std::vector<std::int16_t> pieces(count);
        for (std::size_t at = 0; at < count; at += size) {
            m.Sound().RenderSamples(std::span(pieces).subspan(at, std::min(size, count - at)));
        }
        EXPECT_EQ(pieces, whole) << "buffers of " << size;
    }
}

}  // namespace
