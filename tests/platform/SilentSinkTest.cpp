// SPDX-License-Identifier: GPL-2.0-or-later
// A machine with no audio device: the silent sink takes the device's place, so the timer and
// the BIOS clock run at their own rate from the host's clock, and stop while paused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/BiosClock.h"
#include "platform/HeadlessHost.h"
#include "platform/SoundOutput.h"
#include "platform/SoundSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program's own timer set-up is not needed: the PIT's power-on count of 65,536 is the
// BIOS clock's 18.2 ticks a second.
TEST(SilentSink, ClocksTheMachineAtTheBiosRateAndStandsStillWhilePaused) {
    // No such driver: the opening fails as on a machine without sound.
    setenv("SDL_AUDIODRIVER", "kuvo-no-such-driver", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    platform::HeadlessHost host;
    platform::SoundSystem sound(host.GetMachine().Ports(), host.GetMachine().Processor());
    sound.AttachSoundDevices();
    platform::SetBiosClockTicks(0);

    platform::StartOpeningSound();
    ASSERT_EQ(platform::FinishOpeningSound(), platform::SoundOpening::Failed);
    EXPECT_TRUE(platform::SoundOpen());
    const auto start = Clock::now();
    const std::uint32_t first = platform::BiosClockTicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::uint32_t ticks = platform::BiosClockTicks() - first;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_NEAR(ticks, seconds * 1'193'182.0 / 65'536.0, 2.0) << seconds << " s";

    platform::SetSoundPaused(true);
    const std::uint32_t paused = platform::BiosClockTicks();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(platform::BiosClockTicks(), paused);
    platform::SetSoundPaused(false);
    const auto resumed = Clock::now();
    while (platform::BiosClockTicks() == paused &&
           Clock::now() - resumed < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GT(platform::BiosClockTicks(), paused);

    platform::CloseSound();
    EXPECT_FALSE(platform::SoundOpen());
    EXPECT_FALSE(sound.SoundDevicesAttached());
    SDL_Quit();
}

}  // namespace
