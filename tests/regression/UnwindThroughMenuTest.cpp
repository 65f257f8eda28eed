// SPDX-License-Identifier: GPL-2.0-or-later
// The program ended from inside the command menu or the about box (the window closed, or the
// run-time stop), which unwinds through the turn: the window must not be left behind. The
// sanitizer build's leak check at exit is what sees it.
#include <gtest/gtest.h>

#include "tests/support/GameHarness.h"

namespace {

using gamesupport::AfterKeys;
using gamesupport::GameHarness;
using gamesupport::RunEnd;

TEST(UnwindThroughMenu, LeavesNoWindowBehind) {
    const std::vector<KeyCode> ways[] = {
        {KeyEsc},                                                  // waiting in the command menu
        {KeySpace, KeyDown},                                       // the highlight moved on
        {KeyEsc, KeyEnter},                                        // waiting in the about box
        {KeyRight, KeyEsc, KeyDown, KeyDown, KeyEnter, KeySpace},  // after a change of view
    };
    for (const auto& keys : ways) {
        GameHarness game;
        game.TypeKeys(keys, AfterKeys::Stop);
        const auto result = game.Run();
        EXPECT_EQ(result.end, RunEnd::Stopped);
    }
}

}  // namespace
