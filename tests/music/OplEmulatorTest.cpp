// SPDX-License-Identifier: GPL-2.0-or-later
// The two FM emulators play the game's song alike: the same notes keyed at the same samples
// with the same pitches, and loudness that rises and falls together at about the same level.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "platform/Machine.h"
#include "platform/OplEmulator.h"
#include "tests/music/MusicFixture.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

const std::string SongFile = std::string(KUVO_RUN_DIR) + "/Kuvo.BGM";
constexpr std::uint64_t RenderedSamples = 49'716 * 20;
constexpr std::size_t EnvelopeWindow = 497;  // 10 ms

// A key-on as the register writes say it: the sample it took effect at, the channel (9 to 13
// for the bass drum, snare, tom, cymbal and hi-hat of rhythm mode), and block and F-number.
struct KeyOn {
    std::uint64_t sample = 0;
    int channel = 0;
    int pitch = 0;
    bool operator==(const KeyOn&) const = default;
};

struct Performance {
    std::vector<KeyOn> keyOns;
    std::vector<std::int16_t> samples;
};

class OplEmulatorChoice : public testing::Test {
  protected:
    void TearDown() override { platform::SelectOplEmulator(platform::OplEmulator::Nuked); }

    static Performance Play(platform::OplEmulator emulator) {
        platform::SelectOplEmulator(emulator);
        musictest::ResetMusicState();
        Performance played;
        std::uint8_t registers[256] = {};
        int address = 0;
        bgmplay::OfflineChain chain;
        // The host's own trace has no time on it: stamp each write with the sample it lands on.
        platform::Machine::Current().Ports().SetTracer([&](const platform::PortAccess& a) {
            if (!a.write) return;
            if (a.port == platform::OplAddressPort) address = a.value;
            if (a.port != platform::OplDataPort) return;
            const std::uint8_t before = registers[address];
            registers[address] = a.value;
            const std::uint64_t at = platform::SoundSystem::Current().SamplesRendered();
            if (address >= 0xB0 && address <= 0xB8 && (a.value & 0x20) && !(before & 0x20)) {
                const int c = address - 0xB0;
                played.keyOns.push_back({at, c, (a.value & 0x1F) << 8 | registers[0xA0 + c]});
            }
            if (address == 0xBD && (a.value & 0x20)) {
                for (int drum = 0; drum < 5; ++drum) {
                    const int bit = 1 << (4 - drum);
                    if ((a.value & bit) && !(before & bit))
                        played.keyOns.push_back({at, 9 + drum, 0});
                }
            }
        });
        EXPECT_TRUE(chain.Start(SongFile));
        played.samples.resize(RenderedSamples);
        chain.Render(played.samples);
        platform::Machine::Current().Ports().SetTracer(nullptr);
        return played;
    }
};

// Root mean square loudness over 10 ms windows.
std::vector<double> Envelope(const std::vector<std::int16_t>& samples) {
    std::vector<double> rms;
    for (std::size_t at = 0; at + EnvelopeWindow <= samples.size(); at += EnvelopeWindow) {
        double sum = 0;
        for (std::size_t i = at; i < at + EnvelopeWindow; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        rms.push_back(std::sqrt(sum / EnvelopeWindow));
    }
    return rms;
}

// Pearson correlation of a with b shifted `lag` windows later, over the windows both have.
double Correlation(const std::vector<double>& a, const std::vector<double>& b, int lag = 0) {
    constexpr std::size_t Margin = 8;
    std::vector<double> x, y;
    for (std::size_t i = Margin; i + Margin < a.size(); ++i) {
        x.push_back(a[i]);
        y.push_back(b[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + lag)]);
    }
    const double n = static_cast<double>(x.size());
    const double meanX = std::accumulate(x.begin(), x.end(), 0.0) / n;
    const double meanY = std::accumulate(y.begin(), y.end(), 0.0) / n;
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xy += (x[i] - meanX) * (y[i] - meanY);
        xx += (x[i] - meanX) * (x[i] - meanX);
        yy += (y[i] - meanY) * (y[i] - meanY);
    }
    return xy / std::sqrt(xx * yy);
}

TEST_F(OplEmulatorChoice, BothPlayTheSameNotesAtTheSameSamplesAndLoudness) {
    const Performance nuked = Play(platform::OplEmulator::Nuked);
    const Performance mame = Play(platform::OplEmulator::Mame);
    ASSERT_GT(nuked.keyOns.size(), 50u) << "the song's first 20 s key many notes";
    EXPECT_EQ(nuked.keyOns, mame.keyOns);
    EXPECT_NE(nuked.samples, mame.samples) << "the second run used the other emulator";

    // The instruments' balance differs a little between the two (0.96 over the song's first
    // 20 s); what must hold is that the loudness rises and falls together and in time: the
    // envelopes match best unshifted, 10 ms either way already matches worse.
    const auto loudNuked = Envelope(nuked.samples);
    const auto loudMame = Envelope(mame.samples);
    const double inTime = Correlation(loudNuked, loudMame);
    RecordProperty("envelopeCorrelation", std::to_string(inTime));
    EXPECT_GT(inTime, 0.75);
    for (const int lag : {-2, -1, 1, 2}) {
        EXPECT_LT(Correlation(loudNuked, loudMame, lag), inTime - 0.05) << "shifted " << lag;
    }
    const bgmplay::Levels levelNuked = bgmplay::MeasureLevels(nuked.samples);
    const bgmplay::Levels levelMame = bgmplay::MeasureLevels(mame.samples);
    // Voice by voice, MAME's plays the FM instruments 0.5 to 1.4 dB softer and the noise drums
    // up to 3 dB louder; a song whose drums are mostly its FM bass drum shows the first alone.
    EXPECT_NEAR(bgmplay::Decibels(levelMame.rms), bgmplay::Decibels(levelNuked.rms), 1.5);
    EXPECT_EQ(levelMame.clipped, 0u);
}

}  // namespace
