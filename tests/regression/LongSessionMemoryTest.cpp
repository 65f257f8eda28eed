// SPDX-License-Identifier: GPL-2.0-or-later
// Memory of a long session that grows with every frame presented.
#include <gtest/gtest.h>

#include "tests/support/GameHarness.h"

namespace {

using gamesupport::AfterKeys;
using gamesupport::GameHarness;

// The display adapter once kept a record of every VBE call, and a frame makes four of them: on
// the desktop that was about 2 MB an hour for as long as the game ran. It now keeps the record
// only when a test asks for it.
TEST(LongSessionMemory, VbeCallRecordStaysBounded) {
    GameHarness game;
    game.TypeKeys(std::vector<KeyCode>(2000, KeyRight), AfterKeys::Quit);
    const auto result = game.Run();
    ASSERT_EQ(result.end, gamesupport::RunEnd::Exited);
    ASSERT_GT(result.pictures, 2000u);
    EXPECT_LT(game.Host().GetMachine().Display().Calls().size(), 1000u);
}

}  // namespace
