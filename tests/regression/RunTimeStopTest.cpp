// SPDX-License-Identifier: GPL-2.0-or-later
// The run-time error stop ending the whole program while the song plays: the machine must not
// be left ticking at the song's rate with notes held.
#include <gtest/gtest.h>

#include <new>

#include "music/Song.h"
#include "music/TimerService.h"
#include "platform/BiosClock.h"
#include "platform/Platform.h"
#include "tests/support/GameHarness.h"

namespace {

using gamesupport::GameHarness;
using gamesupport::HarnessOptions;
using gamesupport::RunEnd;

TEST(RunTimeStopDuringPlay, GivesTheTimerBackAndSilencesTheChipFirst) {
    HarnessOptions options;
    options.samplesPerPoll = 400;
    GameHarness game(options);
    bool sounding = false;
    int polls = 0;
    game.OnPoll([&] {
        // Walk for a while until notes sound, then let the heap run out under the game.
        if (game.Host().GetMachine().Keyboard().Size() == 0) game.PushKey(KeyRight);
        if (++polls > 20000) gamesupport::Stop();
        if (polls > 200 && game.Sound().KeyedChannels() != 0 && SongLoaded) {
            sounding = true;
            game.Host().RecordPorts(true);
            throw std::bad_alloc();
        }
    });
    const auto result = game.Run();
    game.Host().RecordPorts(false);

    ASSERT_TRUE(sounding) << "the song never keyed a note";
    ASSERT_EQ(result.end, RunEnd::Exited);
    EXPECT_EQ(result.exitCode, platform::ErrorHeapOverflow);
    EXPECT_NE(result.output.find("Runtime error 203 at "), std::string::npos) << result.output;

    EXPECT_FALSE(SongLoaded);
    EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector), &platform::BiosClockHandler);
    EXPECT_EQ(game.Sound().KeyedChannels(), 0);

    // The PIT went back to the standard rate and the notes were released before the report.
    const auto& trace = game.Host().PortTrace();
    std::vector<int> pit;
    bool releasedAll = false;
    int reg = -1;
    for (const platform::PortAccess& a : trace) {
        if (!a.write) continue;
        if (a.port == PitControlPort || a.port == PitChannel0Port) pit.push_back(a.value);
        if (a.port == 0x388) reg = a.value;
        if (a.port == 0x389 && reg == 0xB8 && a.value == 0) releasedAll = true;
    }
    ASSERT_GE(pit.size(), 3u);
    EXPECT_EQ(std::vector<int>(pit.end() - 3, pit.end()), (std::vector<int>{0x34, 0, 0}));
    EXPECT_TRUE(releasedAll);

    // From here on only the system clock ticks, at its own pace: about 18.2 a second.
    const std::uint64_t before = game.Sound().InterruptsDelivered();
    const std::uint32_t clockBefore = platform::BiosClockTicks();
    game.Sound().AdvanceSamples(49'716);
    EXPECT_NEAR(static_cast<double>(game.Sound().InterruptsDelivered() - before), 18.2, 1.0);
    EXPECT_NEAR(static_cast<double>(platform::BiosClockTicks() - clockBefore), 18.2, 1.0);
}

}  // namespace
