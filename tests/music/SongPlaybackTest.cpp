// SPDX-License-Identifier: GPL-2.0-or-later
// The game's own song, played through the whole chain.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "music/SongCheck.h"
#include "platform/BiosClock.h"
#include "tests/music/MusicFixture.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

using musictest::MusicMachine;

// Plays the shipped song file through the player and judges it by ticks, levels and keyed voices.
// The seam and clock tests run it on a MusicMachine, where time moves only as samples are
// advanced; the level and voice tests render it with an OfflineChain. Ticks and PassStarts carry
// the seam test's readings out of its two hooks, so both are cleared before time moves.
const std::string SongFile = std::string(KUVO_RUN_DIR) + "/Kuvo.BGM";
constexpr double RateHz = 49716.0;

std::uint64_t Ticks = 0;
std::vector<std::uint64_t> PassStarts;

// Counts before handing on, so a play call made from within the handler already sees the present
// tick's number.
void CountingTimer() {
    ++Ticks;
    TimerInterruptHandler();
}

// The position is read before the call, which may move it on; zero there marks the start of a
// pass.
std::uint16_t WatchedPlay() {
    if (PlayPosition == 0) PassStarts.push_back(Ticks);
    return PlayNextEvent();
}

TEST(KuvoSong, PassesTheChecksTheLoaderMakes) {
    std::ifstream in(SongFile, std::ios::binary);
    ASSERT_TRUE(in) << SongFile;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(CheckSongFile(bytes).fault, SongFault::None);
    EXPECT_LE(static_cast<std::int32_t>(bytes.size()) + 25'000, platform::ConventionalHeapBytes);
}

TEST(KuvoSong, LoopsWithoutASeam) {
    MusicMachine m(false);
    SoundDevice = SoundDeviceType::SoundBlaster;
    ASSERT_TRUE(StartSongFile(SongFile));
    Ticks = 0;
    PassStarts.clear();
    platform::SetInterruptVector(platform::TimerVector, CountingTimer);
    TickRoutine = WatchedPlay;
    m.Sound().AdvanceSamples(static_cast<std::uint64_t>(200 * RateHz));
    ASSERT_GE(PassStarts.size(), 3u);
    // The first event ten ticks after the start; every pass exactly as long as the score's.
    EXPECT_EQ(PassStarts[0], 10u);
    // 48 * 360 is 17,280 ticks, so the passes start at ticks 10, 17,290 and 34,570; one tick lost
    // or gained at the loop fails.
    EXPECT_EQ(PassStarts[1] - PassStarts[0], 48u * 360);
    EXPECT_EQ(PassStarts[2] - PassStarts[1], 48u * 360);
}

TEST(KuvoSong, SystemClockKeepsItsPaceWhileItPlays) {
    MusicMachine m(true);
    DetectSoundDevice();
    ASSERT_TRUE(StartSongFile(SongFile));
    const std::uint32_t before = platform::BiosClockTicks();
    m.Sound().AdvanceSamples(static_cast<std::uint64_t>(60 * RateHz));
    const double ticksPerSecond = (platform::BiosClockTicks() - before) / 60.0;
    RecordProperty("clockTicksPerSecond", std::to_string(ticksPerSecond));
    // The BIOS rate is about 18.2065 ticks a second. Half a percent allows 0.091 either way, about
    // five ticks in the minute, well above the rounding to whole ticks.
    EXPECT_NEAR(ticksPerSecond, 1193182.0 / 65536.0, 18.2065 * 0.005);
}

TEST(KuvoSong, SoundsNeitherSilentNorClipped) {
    musictest::ResetMusicState();
    bgmplay::OfflineChain chain;
    ASSERT_TRUE(chain.Start(SongFile));
    std::vector<std::int16_t> samples;
    const std::uint64_t length =
        chain.RenderPass(static_cast<std::uint64_t>(120 * RateHz), &samples);
    EXPECT_GT(static_cast<double>(length) / RateHz, 60.0) << "at least a minute a pass";
    EXPECT_LT(static_cast<double>(length) / RateHz, 120.0) << "the end marker came";
    const bgmplay::Levels all = bgmplay::MeasureLevels(samples);
    EXPECT_EQ(all.clipped, 0u);
    EXPECT_LT(bgmplay::Decibels(all.peak), -0.5);
    EXPECT_GT(bgmplay::Decibels(all.peak), -12.0);
    EXPECT_GT(bgmplay::Decibels(all.rms), -30.0);
    // No stretch of five seconds falls silent.
    const auto window = static_cast<std::size_t>(5 * RateHz);
    // Windows of 248,580 samples lie end to end; a tail shorter than one is not measured.
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        const auto part = std::span(samples).subspan(at, window);
        EXPECT_GT(bgmplay::Decibels(bgmplay::MeasureLevels(part).rms), -45.0)
            << static_cast<double>(at) / RateHz;
    }
}

TEST(KuvoSong, PlaysSixVoicesAndDrums) {
    musictest::ResetMusicState();
    bgmplay::OfflineChain chain;
    ASSERT_TRUE(chain.Start(SongFile));
    std::uint16_t keyed = 0;
    std::uint8_t drums = 0;
    std::vector<std::int16_t> chunk(512);
    for (int i = 0; i < static_cast<int>(80 * RateHz / 512); ++i) {
        chain.Render(chunk);
        keyed = static_cast<std::uint16_t>(keyed | chain.Sound().KeyedChannels());
        // Register 0xBD holds the five drum key bits in its low half and bit 4; the mask drops the
        // rhythm mode and depth bits above them.
        drums = static_cast<std::uint8_t>(drums | (chain.Sound().OplRegister(0xBD) & 0x1F));
    }
    EXPECT_EQ(keyed, 0x3F) << "channels 0 to 5";
    EXPECT_EQ(drums, 0x1F) << "all five drums";
}

}  // namespace
