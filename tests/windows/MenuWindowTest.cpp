// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "platform/KeyboardBuffer.h"
#include "screen/Display.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"
#include "tests/text/SyntheticFonts.h"
#include "text/TextDrawing.h"
#include "windows/MenuWindow.h"

using platform::HeadlessHost;
namespace scan = platform::scan;

namespace {

// Fills the screen before a window is drawn. It differs from the menu's colours and from the
// frame's 15, so a pixel drawn outside the window shows up.
constexpr std::uint8_t Paper = 7;
constexpr std::uint8_t TextInk = 152, Back = 100, Dim = 80;

struct Key {
    std::uint8_t ascii, scanCode;
};
// Arrows carry ASCII 0 and are known by their scan code alone. LetterX stands for a key that the
// menu reads but does not act on.
constexpr Key Up{0, scan::Up}, Down{0, scan::Down}, Enter{13, scan::Enter}, Esc{27, scan::Esc},
    LetterX{'x', 0x2D};

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        // This is global and outlives a test, so a scan code left pending by an earlier one has to
        // be dropped before keys are read here.
        PendingScanCode = 0;
        // If this fails, gtest skips the test body, which would otherwise draw without a screen;
        // TearDown still runs.
        ASSERT_TRUE(AllocateVirtualScreen());
        ClearScreen(Paper);
        // Each character cell has a single ink pixel at its top-left corner.
        AsciiGlyph dot{};
        // The top bit is the leftmost pixel of the glyph's first row. Blanks get the same glyph,
        // so even the leading space of a menu line leaves ink to look for.
        dot[0] = 0x80;
        testfonts::ClearTables();
        testfonts::InstallUniformAscii(dot);
        SetTextStyle(SolidStyle);
    }
    void TearDown() override {
        FreeVirtualScreen();
        testfonts::ClearTables();
    }

    // The command menu's geometry and colours, with 16-byte lines; line 3 disabled.
    static MenuWindow CommandMenu() {
        // Left column 30, 19 more columns to the right edge, top row 10, five lines. A column is 8
        // pixels wide and a row 16 high, so the window covers x 240 to 399 and y 160 to 271.
        MenuWindow menu(30, 19, 10, TextInk, Back, Dim, 5);
        for (std::uint8_t i = 1; i <= 5; ++i)
            menu.SetLine(i, MenuText(" menu line " + std::to_string(i) + "    "));
        menu.DisableLine(3);
        return menu;
    }
    // Keys are queued before Select is called, because nothing can type while it waits. A list has
    // to end in Enter or Esc, or Select would starve.
    void Push(const std::vector<Key>& keys) {
        for (const Key& k : keys) ASSERT_TRUE(host.PushKey(k.ascii, k.scanCode));
    }
    // Bar colour of command-menu line i (a pixel of its bar without ink).
    static std::uint8_t BarOf(int line) { return ScreenPixel(257, (10 + line) * 16 + 1); }
    static std::vector<std::uint8_t> Snapshot() {
        std::vector<std::uint8_t> pixels;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) pixels.push_back(ScreenPixel(x, y));
        return pixels;
    }

    // gtest builds a new fixture object for each test, so each one has a host of its own.
    HeadlessHost host;
};

TEST_F(Menu, CommandMenuGeometry) {
    const MenuWindow menu = CommandMenu();
    // Both edges are inclusive: 30 + 19 = 49, and 10 + 5 + 1 = 16, the one being the row of the
    // lower frame.
    EXPECT_EQ(menu.Right(), 49);
    EXPECT_EQ(menu.Bottom(), 16);
    menu.Draw();
    for (int x = 240; x <= 399; ++x) {
        // The frame is two pixels thick on every side, in colour 15, and lies within the window's
        // outermost cells.
        for (const int y : {160, 161, 270, 271}) ASSERT_EQ(ScreenPixel(x, y), 15) << x << "," << y;
    }
    for (int y = 160; y <= 271; ++y) {
        for (const int x : {240, 241, 398, 399}) ASSERT_EQ(ScreenPixel(x, y), 15) << x << "," << y;
    }
    // Background inside the frame, and nothing outside the window.
    EXPECT_EQ(ScreenPixel(242, 162), Back);
    EXPECT_EQ(ScreenPixel(397, 269), Back);
    EXPECT_EQ(ScreenPixel(255, 176), Back);  // just left of the first line
    // One pixel beyond each edge, in the order left, right, top, bottom.
    for (const auto& [x, y] : {std::pair{239, 160}, {400, 200}, {240, 159}, {300, 272}}) {
        EXPECT_EQ(ScreenPixel(x, y), Paper) << x << "," << y;
    }
    // Lines on text rows 11..15 from x 256, disabled line 3 dimmed.
    for (int line = 1; line <= 5; ++line) {
        const int y = (10 + line) * 16;
        EXPECT_EQ(ScreenPixel(256, y), line == 3 ? Dim : TextInk) << line;
        EXPECT_EQ(ScreenPixel(248, y), Back) << line;  // the text starts two columns in
        EXPECT_EQ(ScreenPixel(257, y + 1), Back) << line;
    }
}

TEST_F(Menu, EmptyLineIsASeparatorAcrossTheWholeWindow) {
    MenuWindow menu(30, 19, 10, TextInk, Back, Dim, 3);
    menu.SetLine(1, MenuText("one"));
    menu.SetLine(3, MenuText("three"));
    menu.Draw();
    for (int x = 240; x <= 399; ++x) {
        ASSERT_EQ(ScreenPixel(x, 12 * 16 + 7), 15) << x;
        ASSERT_EQ(ScreenPixel(x, 12 * 16 + 8), 15) << x;
    }
    EXPECT_EQ(ScreenPixel(300, 12 * 16 + 6), Back);
    EXPECT_EQ(ScreenPixel(300, 12 * 16 + 9), Back);
    EXPECT_FALSE(menu.Selectable(2));
}

// With no lines the bottom row is 10 + 0 + 1 = 11, so the window ends at y 11 * 16 + 15 = 191 and
// its lower frame takes 190 and 191.
TEST_F(Menu, NoLinesDrawsBackgroundAndFrameTwoRowsHigh) {
    const MenuWindow menu(30, 19, 10, TextInk, Back, Dim, 0);
    menu.Draw();
    EXPECT_EQ(ScreenPixel(240, 191), 15);
    EXPECT_EQ(ScreenPixel(300, 190), 15);
    EXPECT_EQ(ScreenPixel(300, 189), Back);
    EXPECT_EQ(ScreenPixel(300, 192), Paper);
}

TEST_F(Menu, LineCountAboveTwentyIsClamped) {
    // The clamp has to come before the height is worked out: the bottom is 0 + 20 + 1 = 21, not
    // 26.
    const MenuWindow menu(0, 40, 0, TextInk, Back, Dim, 25);
    EXPECT_EQ(menu.LineCount(), 20);
    EXPECT_EQ(menu.Bottom(), 21);
}

// The upper bound is inclusive, for setting a line as well as for disabling it.
TEST_F(Menu, LineTwentyIsALine) {
    MenuWindow menu(0, 40, 0, TextInk, Back, Dim, 20);
    menu.SetLine(20, MenuText("twenty"));
    EXPECT_TRUE(menu.Selectable(20));
    menu.DisableLine(20);
    EXPECT_FALSE(menu.Selectable(20));
}

TEST_F(Menu, IndicesOutsideOneToTwentyChangeNothing) {
    MenuWindow menu = CommandMenu();
    menu.Draw();
    // Comparing the whole screen catches a stray write to any line, not just to the neighbours of
    // the bad index.
    const auto before = Snapshot();
    menu.SetLine(0, MenuText("zero"));
    menu.SetLine(21, MenuText("twenty-one"));
    menu.DisableLine(0);
    menu.DisableLine(21);
    menu.Draw();
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(menu.Selectable(1));
}

TEST_F(Menu, SelectMovesOverSelectableLinesWithoutWrapping) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> disabled;  // besides line 3
        std::uint8_t start;
        std::vector<Key> keys;
        std::uint16_t result;
        int highlighted;
    } cases[] = {
        {"down skips disabled line 3", {}, 2, {Down, Enter}, 4, 4},
        {"up skips disabled line 3", {}, 4, {Up, Enter}, 2, 2},
        {"up from line 2 to line 1", {}, 2, {Up, Enter}, 1, 1},
        {"up on the first line stays", {}, 1, {Up, Enter}, 1, 1},
        {"down on the last line stays", {}, 5, {Down, Enter}, 5, 5},
        {"down to the end and past it", {}, 1, {Down, Down, Down, Down, Enter}, 5, 5},
        {"up with line 1 disabled stays", {1}, 2, {Up, Enter}, 2, 2},
        {"down with line 5 disabled stays", {5}, 4, {Down, Enter}, 4, 4},
        {"esc returns 0, highlight stays", {}, 2, {Down, Esc}, 0, 4},
        {"a letter does not move", {}, 1, {LetterX, Enter}, 1, 1},
    };
    for (const auto& c : cases) {
        // Wipes the previous case's window, whose highlighted bar would otherwise still be on the
        // screen.
        ClearScreen(Paper);
        MenuWindow menu = CommandMenu();
        for (const std::uint8_t line : c.disabled) menu.DisableLine(line);
        menu.Draw();
        Push(c.keys);
        EXPECT_EQ(menu.Select(c.start), c.result) << c.what;
        for (int line = 1; line <= 5; ++line) {
            // The highlight is a bar in the Dim colour and stays after Select returns. After Esc
            // the result is 0, yet the bar remains on the line last reached.
            EXPECT_EQ(BarOf(line), line == c.highlighted ? Dim : Back)
                << c.what << ", line " << line;
        }
        // Every queued key must have been read; one left over would be taken by the next case.
        EXPECT_FALSE(KeyAvailable()) << c.what;
    }
}

TEST_F(Menu, AllSelectableMovesOneLinePerKey) {
    MenuWindow menu(30, 19, 10, TextInk, Back, Dim, 5);
    for (std::uint8_t i = 1; i <= 5; ++i) menu.SetLine(i, MenuText("line"));
    // With nothing to skip the bar goes 1, 2, 3, 2, 3, 4.
    Push({Down, Down, Up, Down, Down, Enter});
    EXPECT_EQ(menu.Select(1), 4);
}

TEST_F(Menu, SeparatorIsSkippedLikeADisabledLine) {
    MenuWindow menu(30, 19, 10, TextInk, Back, Dim, 3);
    menu.SetLine(1, MenuText("one"));
    menu.SetLine(3, MenuText("three"));
    Push({Down, Enter});
    EXPECT_EQ(menu.Select(1), 3);
}

TEST_F(Menu, EveryKeyPresentsOnceAndTypedAheadKeysStay) {
    const MenuWindow menu = CommandMenu();
    // Select ends at the Enter, so the second Down must remain queued for whoever reads next.
    Push({LetterX, Down, Enter, Down});
    PresentFrame();  // from here on every frame starts by moving the window back to bank 0
    const auto before = host.PicturesStarted();
    EXPECT_EQ(menu.Select(1), 2);
    // The letter moves nothing and Enter only ends the choice, yet each still counts as a picture:
    // 1 + 3 = 4.
    EXPECT_EQ(host.PicturesStarted() - before, 4u);  // the first highlight and one per key
    EXPECT_TRUE(KeyAvailable());                     // the Down after Enter
}

TEST_F(Menu, StartOnALineThatCannotBeChosenReturnsZeroAtOnce) {
    const MenuWindow menu = CommandMenu();
    menu.Draw();
    const auto before = Snapshot();
    // In turn: below the first line, disabled, past this menu's five lines, past the limit of
    // twenty, and the largest byte. Each has to be turned down before any bar is drawn or key
    // read.
    for (const int start : {0, 3, 6, 21, 255}) {
        // No key is queued: a read would starve.
        EXPECT_EQ(menu.Select(static_cast<std::uint8_t>(start)), 0) << start;
    }
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
