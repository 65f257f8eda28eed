// SPDX-License-Identifier: GPL-2.0-or-later
#include "GameFixture.h"
#include "game/Renderer.h"
#include "game/Turns.h"
#include "tests/text/SyntheticFonts.h"
#include "text/JohabLiteral.h"
#include "text/TextDrawing.h"

namespace {

using testworld::GameWorld;

class Turns : public GameWorld {
  protected:
    // The draws a turn took from the generator: compared with a replay of the same seed.
    static int DrawsTaken(const std::function<void()>& turn) {
        SeedRandomWith(99);
        turn();
        const std::uint16_t next = RandomBelow(65535);
        for (int draws = 0; draws < 4; ++draws) {
            SeedRandomWith(99);
            for (int i = 0; i < draws; ++i) RandomBelow(2);
            if (RandomBelow(65535) == next) return draws;
        }
        return -1;
    }
    const TimedText& Slot(std::size_t i) { return Overlay->Slot(i); }
};

TEST_F(Turns, FollowerInLineStepsStraightWithoutADraw) {
    Place(2, 50, 55);  // same column, four rows behind
    EXPECT_EQ(DrawsTaken([] { TakeTurn(C(2)); }), 0);
    EXPECT_EQ(C(2).GetY(), 54);
    EXPECT_EQ(C(2).GetFacing(), Facing::UpLeft);
}

TEST_F(Turns, FollowerOffBothAxesDrawsOnceAndStepsAlongOneOfThem) {
    // The view character is at (50, 51). A draw of 1 keeps the step along x, 0 along y; over
    // 40 seeds both come up.
    int alongX = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandomWith(seed);
        const bool drawGivesX = RandomBelow(2) == 1;
        alongX += drawGivesX;
        Place(3, 47, 56);
        SeedRandomWith(seed);
        TakeTurn(C(3));
        EXPECT_EQ(C(3).GetX(), drawGivesX ? 48 : 47) << "seed " << seed;
        EXPECT_EQ(C(3).GetY(), drawGivesX ? 56 : 55) << "seed " << seed;
    }
    EXPECT_GT(alongX, 5);
    EXPECT_LT(alongX, 35);
    Place(3, 47, 56);
    EXPECT_EQ(DrawsTaken([] { TakeTurn(C(3)); }), 1);
}

TEST_F(Turns, FollowerNextToTheViewCharacterWalksOnTheSpot) {
    TakeTurn(C(2));  // (50, 52) towards (50, 51), which is taken
    EXPECT_EQ(C(2).GetY(), 52);
    EXPECT_EQ(C(2).GetFacing(), Facing::UpLeft);
    EXPECT_EQ(C(2).Step(), 1);
}

TEST_F(Turns, ArrowKeysMoveOtherKeysDoNothing) {
    const struct {
        KeyCode key;
        int x, y;
    } cases[] = {{KeyUp, 50, 50},   {KeyLeft, 49, 50}, {KeyRight, 50, 50},
                 {KeyDown, 50, 51}, {'a', 50, 51},     {KeyEnter, 50, 51}};
    for (const auto& c : cases) {
        PushKey(c.key);
        EXPECT_EQ(TakeTurn(C(1)), 0);
        EXPECT_EQ(C(1).GetX(), c.x);
        EXPECT_EQ(C(1).GetY(), c.y);
    }
}

TEST_F(Turns, SpaceAndEscOpenTheMenuAndEscClosesIt) {
    for (KeyCode open : {KeySpace, KeyEsc}) {
        Script({open, KeyEsc});  // the second Esc leaves the menu at once
        EXPECT_EQ(TakeTurn(C(1)), 0);
        EXPECT_FALSE(KeyAvailable());
        EXPECT_EQ(C(1).GetY(), 51);
        EXPECT_EQ(Slot(1).framesLeft, 0);
    }
}

TEST_F(Turns, MenuLineFiveQuitsAndLineFourChangesTheViewAtOnce) {
    Script({KeyEsc, KeyDown, KeyDown, KeyDown, KeyEnter});  // lines 2, 4, 5
    EXPECT_EQ(TakeTurn(C(1)), QuitCode);

    ViewpointIndex = 3;
    const auto pictures = host.PicturesStarted();
    Script({KeyEsc, KeyDown, KeyDown, KeyEnter});  // lines 2, 4
    EXPECT_EQ(TakeTurn(C(3)), 0);
    EXPECT_EQ(ViewpointIndex, 1);
    // The menu presented twice and the new view once more, centred on character 1.
    EXPECT_GT(host.PicturesStarted(), pictures + 2);
    const CellPosition home = ProjectCell(0, 0);
    EXPECT_EQ(ScreenPixel(home.x, home.groundY - 45),
              testworld::CharacterColour + C(1).SpriteIndex());
}

TEST_F(Turns, AboutBoxClosedWithAnArrowLeavesItsScanCodeForTheNextTurn) {
    Script({KeyEsc, KeyEnter, KeyUp});  // line 1, the about box, closed with Up: one half read
    EXPECT_EQ(TakeTurn(C(1)), 0);
    host.OnKeyboardPoll(nullptr);
    EXPECT_EQ(PendingScanCode, 0x48);
    PushKey(KeyRight);  // the key that starts the next pass is discarded
    EXPECT_EQ(TakeTurn(C(1)), 0);
    EXPECT_EQ(C(1).GetX(), 50);  // 72 matches no command
    EXPECT_EQ(C(1).GetY(), 51);
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(PendingScanCode, 0);
}

TEST_F(Turns, StatusTextsAndNumberFormatting) {
    C(1).SetNameAndStats(MenuText("Rho"), -5, 100, 10, 12345);
    ShowStatus(C(1));
    const std::string hp(Slot(2).text.View().substr(11));
    const std::string level(Slot(4).text.View().substr(11));
    const std::string exp(Slot(5).text.View().substr(11));
    EXPECT_EQ(std::string(Slot(1).text.View().substr(11)), "Rho");
    EXPECT_EQ(hp, "   -5%");
    EXPECT_EQ(level, "    10");
    EXPECT_EQ(exp, " 12345");
    const std::uint16_t rows[] = {144, 176, 192, 208, 224};
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(Slot(i).x, 256);
        EXPECT_EQ(Slot(i).y, rows[i - 1]);
        EXPECT_EQ(Slot(i).framesLeft, 50);
        EXPECT_TRUE(Slot(i).outline);
        EXPECT_EQ(Slot(i).colour, i == 1 ? 160 : 56);
    }
    // The whole of each line: its label, then the value in its places.
    C(2).SetNameAndStats(MenuText("Ann"), 20, 7, 3, 500);
    ShowStatus(C(2));
    const std::string lines[] = {
        std::string(JohabLiteral("이    름 : ").view()) + "Ann",
        std::string(JohabLiteral("체    력 : ").view()) + "   20%",
        std::string(JohabLiteral("마    력 : ").view()) + "    7%",
        std::string(JohabLiteral("레    벨 : ").view()) + "     3",
        std::string(JohabLiteral("경 험 치 : ").view()) + "   500",
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::string(Slot(6 + i).text.View()), lines[i]) << i;
    }
    EXPECT_EQ(FormatNumber(-32768, 6), "-32768");
    EXPECT_EQ(FormatNumber(100, 5), "  100");
    EXPECT_EQ(FormatNumber(5000, 6), "  5000");
}

// With the view on character 2, character 1 follows too: every character but the view
// character does, before or after it.
TEST_F(Turns, EveryOtherCharacterFollowsTheViewCharacter) {
    ViewpointIndex = 2;
    Place(2, 50, 40);
    Place(1, 50, 45);
    Place(3, 50, 30);
    EXPECT_EQ(TakeTurn(C(1)), 0);
    EXPECT_EQ(TakeTurn(C(3)), 0);
    EXPECT_EQ(C(1).GetY(), 44);
    EXPECT_EQ(C(3).GetY(), 31);
    EXPECT_FALSE(KeyAvailable());
}

// The about box as drawn over the menu: its frame and colours, its first line bright and its
// second dimmed, each line two columns in (every character here is a dot at its top left).
TEST_F(Turns, AboutBoxGeometryAndColours) {
    AsciiGlyph dot{};
    dot[0] = 0x80;
    testfonts::ClearTables();
    testfonts::InstallUniformAscii(dot);
    SetTextStyle(SolidStyle);
    Script({KeyEsc, KeyEnter, 'x'});
    EXPECT_EQ(TakeTurn(C(1)), 0);
    for (const auto& [x, y] : {std::pair{160, 160}, {479, 160}, {160, 223}, {479, 223}}) {
        EXPECT_EQ(ScreenPixel(x, y), 15) << x << "," << y;
    }
    EXPECT_EQ(ScreenPixel(162, 162), 79);
    EXPECT_EQ(ScreenPixel(176, 176), 152);  // line 1: "<"
    EXPECT_EQ(ScreenPixel(177, 177), 79);
    EXPECT_EQ(ScreenPixel(168, 176), 79);
    EXPECT_EQ(ScreenPixel(176, 192), 88);  // line 2, dimmed
    EXPECT_EQ(ScreenPixel(177, 193), 79);
    // Below it, the command menu's lower part still shows.
    EXPECT_EQ(ScreenPixel(300, 271), 15);
    testfonts::ClearTables();
}

// The command menu as the turn draws it, left on the screen after Esc: frame, background,
// the highlight on line 1, line 3 dimmed.
TEST_F(Turns, CommandMenuGeometryAndColours) {
    AsciiGlyph dot{};
    dot[0] = 0x80;
    testfonts::ClearTables();
    testfonts::InstallUniformAscii(dot);
    SetTextStyle(SolidStyle);
    Script({KeyEsc, KeyEsc});
    EXPECT_EQ(TakeTurn(C(1)), 0);
    for (const auto& [x, y] : {std::pair{240, 160}, {399, 160}, {240, 271}, {399, 271}}) {
        EXPECT_EQ(ScreenPixel(x, y), 15) << x << "," << y;
    }
    EXPECT_EQ(ScreenPixel(242, 162), 100);
    EXPECT_EQ(ScreenPixel(257, 177), 80);  // line 1 highlighted: its bar in the dim colour
    EXPECT_EQ(ScreenPixel(257, 193), 100);
    EXPECT_EQ(ScreenPixel(256, 192), 152);
    EXPECT_EQ(ScreenPixel(256, 208), 80);  // line 3, dimmed
    EXPECT_EQ(ScreenPixel(256, 224), 152);
    testfonts::ClearTables();
}

TEST_F(Turns, AThirdStatusWithinFiftyFramesAddsNothing) {
    C(2).SetNameAndStats(MenuText("Two"), 1, 2, 3, 4);
    ShowStatus(C(1));
    ShowStatus(C(2));
    ShowStatus(C(3));
    for (std::size_t i = 1; i <= 10; ++i) EXPECT_EQ(Slot(i).framesLeft, 50);
    EXPECT_EQ(Slot(10).y, 224);
    EXPECT_EQ(std::string(Slot(6).text.View().substr(11)), std::string(C(2).Name().View()));
}

}  // namespace
