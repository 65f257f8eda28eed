// SPDX-License-Identifier: GPL-2.0-or-later
// What the start-up leaves for the first frame: the party below the start cell in id order,
// each with its name and values, the texts in the gradient style, the view on character 1.
#include <gtest/gtest.h>

#include <string>

#include "game/Character.h"
#include "game/Game.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "platform/Machine.h"
#include "platform/Platform.h"
#include "screen/VirtualScreen.h"
#include "tests/support/GameHarness.h"
#include "text/JohabLiteral.h"
#include "text/TextDrawing.h"

namespace {

using gamesupport::GameHarness;
using gamesupport::RunEnd;

TEST(StartUpState, PartyNamesValuesAndTextStyle) {
    GameHarness game;
    const auto result = game.Run([] {
        DetectSoundDevice();
        StartUp();
        return 0;
    });
    ASSERT_EQ(result.end, RunEnd::Exited);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const struct {
        std::string name;
        std::int16_t hp, mp, level, exp;
    } party[] = {
        {std::string(JohabLiteral("듀라스").view()), 100, 100, 10, 5000},
        {std::string(JohabLiteral("아리샤").view()), 20, 20, 3, 500},
        {std::string(JohabLiteral("에스나").view()), 50, 80, 5, 2000},
    };
    for (std::int16_t id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const Character& c = *Characters[static_cast<std::size_t>(id)];
        const auto& want = party[id - 1];
        EXPECT_EQ(c.Id(), id);
        EXPECT_EQ(c.GetX(), 50);
        EXPECT_EQ(c.GetY(), 50 + id);
        EXPECT_EQ(TheMap->GetCell(MapLayer::Occupant, 50, static_cast<std::int16_t>(50 + id)), id);
        EXPECT_EQ(std::string(c.Name().View()), want.name);
        EXPECT_EQ(want.name.size(), 6u);
        EXPECT_EQ(c.Hp(), want.hp);
        EXPECT_EQ(c.Mp(), want.mp);
        EXPECT_EQ(c.Level(), want.level);
        EXPECT_EQ(c.Exp(), want.exp);
    }
    EXPECT_EQ(TheMap->GetCell(MapLayer::Occupant, 50, 50), 0);
    EXPECT_EQ(ViewpointIndex, 1);
    EXPECT_EQ(TextStyle, GradientStyle);
}

// The end: the song stopped and the clock's own handler back, text mode 3, the screen's bands
// given back.
TEST(StartUpState, ShutDownLeavesTheMachineAsItFoundIt) {
    GameHarness game;
    platform::InterruptHandler clock = nullptr;
    const auto result = game.Run([&] {
        clock = platform::GetInterruptVector(platform::TimerVector);
        DetectSoundDevice();
        StartUp();
        EXPECT_TRUE(SongLoaded);
        EXPECT_NE(platform::GetInterruptVector(platform::TimerVector), clock);
        ShutDown();
        return 0;
    });
    ASSERT_EQ(result.end, RunEnd::Exited);
    EXPECT_FALSE(SongLoaded);
    EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector), clock);
    EXPECT_EQ(game.Host().GetMachine().Display().Mode(), 3);
    for (const Band band : VirtualScreen) EXPECT_EQ(band, nullptr);
    EXPECT_EQ(TheMap, nullptr);
}

}  // namespace
