// SPDX-License-Identifier: GPL-2.0-or-later
#include "GameFixture.h"
#include "game/Game.h"
#include "game/Turns.h"

namespace {

using testworld::GameWorld;

class Loop : public GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        QuitRequest = 0;
    }
};

TEST_F(Loop, AnyKeyGivesOnePassInWhichTheFollowersStep) {
    Place(2, 50, 56);
    Place(3, 53, 51);
    host.PushKey('q', 0x10);
    host.PushKey('w', 0x11);  // typed ahead: discarded by the view character's read
    TurnPass();
    EXPECT_EQ(C(2).GetY(), 55);
    EXPECT_EQ(C(3).GetX(), 52);
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(QuitRequest, 0);
}

TEST_F(Loop, QuitFromTheFirstCharacterStillGivesTheOthersTheirTurnsAndDrawsNoMoreFrames) {
    Place(2, 50, 56);
    Place(3, 53, 51);
    Script({KeyEsc, KeyDown, KeyDown, KeyDown, KeyEnter});
    MainLoop();
    EXPECT_EQ(QuitRequest, QuitCode);
    EXPECT_EQ(C(2).GetY(), 55);
    EXPECT_EQ(C(3).GetX(), 52);
    // After the last key only the menu's own redraw of its highlight: no frame after the pass
    // that quit.
    EXPECT_EQ(host.PicturesStarted() - picturesAtLastKey, 1u);
}

TEST_F(Loop, ChangeOfViewToALaterCharacterMakesItsTurnAKeyboardTurn) {
    Script({KeyEsc, KeyDown, KeyDown, KeyEnter, KeyRight});
    TurnPass();
    EXPECT_EQ(ViewpointIndex, 2);
    EXPECT_EQ(C(2).GetX(), 51);  // moved by the key, not by following
    EXPECT_EQ(C(1).GetX(), 50);
    EXPECT_EQ(scriptNext, 5u);
}

}  // namespace
