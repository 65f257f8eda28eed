// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/HeadlessHost.h"
#include "screen/Display.h"
#include "screen/VirtualScreen.h"

using platform::DisplayAdapter;
using platform::HeadlessHost;
using platform::ProgramExit;

namespace {

// Runs mode setting and presenting against the headless display adapter, whose recorded calls show
// how the bank window moved.
class Present : public ::testing::Test {
  protected:
    void SetUp() override {
        // These globals outlast a test, unlike the host, which is built anew with each fixture
        // object; zeroing them keeps one test's shift, window or bank out of the next.
        WriteWindow = GranularityShift = CurrentBank = 0;
        Adapter().RecordCalls(true);
        ASSERT_TRUE(AllocateVirtualScreen());
    }
    void TearDown() override { FreeVirtualScreen(); }

    DisplayAdapter& Adapter() { return host.GetMachine().Display(); }
    // The position argument of each VBE window call, 0x4F05, in the order recorded.
    std::vector<std::uint16_t> WindowPositions() {
        std::vector<std::uint16_t> out;
        for (const auto& c : Adapter().Calls())
            if (c.function == 0x4F05) out.push_back(c.argument);
        return out;
    }

    HeadlessHost host;
};

TEST_F(Present, GranularityGivesShiftAndWindowPositions) {
    // Positions are the bank number shifted left in 16 bits: at 4 KB a bank is 64 / 4 = 16 units,
    // so shift 4 gives 16, 32, 48. With shift 15, bank 2 overflows to 0 and bank 3 to 0x8000.
    struct Case {
        std::uint16_t granularityKb, shift;
        std::vector<std::uint16_t> positions;
    } cases[] = {
        {64, 0, {1, 2, 3}},      {4, 4, {16, 32, 48}},         {1, 6, {64, 128, 192}},
        {0, 7, {128, 256, 384}}, {3, 15, {0x8000, 0, 0x8000}},
    };
    for (const Case& c : cases) {
        // PresentFrame ends on bank 3. Back at 0, the first bank needs no call, so three positions
        // are expected, not four.
        CurrentBank = 0;
        Adapter().SetGranularityKb(c.granularityKb);
        SetGraphicsMode();
        EXPECT_EQ(GranularityShift, c.shift) << c.granularityKb;
        Adapter().ClearCalls();
        ClearScreen(1);
        PresentFrame();
        EXPECT_EQ(WindowPositions(), c.positions) << c.granularityKb;
        EXPECT_EQ(CurrentBank, 3);
    }
}

TEST_F(Present, WindowAttributesChooseTheWriteWindow) {
    struct Case {
        std::uint8_t a, b;
        std::uint16_t window;
    } cases[] = {{0x07, 0x00, 0},
                 {0x07, 0x07, 1},
                 {0x07, 0x05, 1},
                 {0x03, 0x03, 9},
                 // A window needs both bits, supported and writeable; the one before stays.
                 {0x01, 0x00, 9},
                 {0x04, 0x00, 9},
                 {0x05, 0x01, 0},
                 {0x00, 0x04, 9}};
    for (const Case& c : cases) {
        // 9 stands for no choice made and survives when neither window qualifies. When both do,
        // the second wins: 0x07 and 0x07 give 1.
        WriteWindow = 9;
        Adapter().SetWindowAttributes(c.a, c.b);
        SetGraphicsMode();
        EXPECT_EQ(WriteWindow, c.window) << int(c.a) << "/" << int(c.b);
    }
}

TEST_F(Present, FirstFrameMovesThreeTimesLaterFramesFourAndTheRestOfMemoryStays) {
    SetGraphicsMode();
    // This has to be a view of the adapter's memory, since the checks below read through it what
    // PresentFrame wrote later.
    auto memory = Adapter().Memory();
    // The picture takes 640 x 384 = 245760 bytes and ends 49152 bytes into bank 3; copying that
    // bank whole would overwrite the marker.
    for (std::size_t i = 245760; i < memory.size(); ++i) memory[i] = 0x5A;
    Adapter().ClearCalls();
    ClearScreen(7);
    PresentFrame();
    EXPECT_EQ(WindowPositions().size(), 3u);
    Adapter().ClearCalls();
    // Nothing is cleared before the diagonal is drawn, so the 7s around it must come through the
    // second frame too.
    for (int y = 0; y < ScreenHeight; ++y)
        PutPixel(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(y), 200);
    PresentFrame();
    EXPECT_EQ(WindowPositions(), (std::vector<std::uint16_t>{0, 1, 2, 3}));
    for (std::size_t i = 0; i < 245760; ++i) {
        const std::size_t x = i % 640, y = i / 640;
        ASSERT_EQ(memory[i], x == y ? 200 : 7) << i;
    }
    for (std::size_t i = 245760; i < memory.size(); ++i) ASSERT_EQ(memory[i], 0x5A) << i;
}

TEST_F(Present, MissingVbeIsFatalWithItsMessage) {
    host.SetDisplayPresent(false);
    try {
        SetGraphicsMode();
        FAIL();
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, FatalExitCode);
    }
    EXPECT_EQ(host.StandardOutput(), "VESA DRIVER not found.\r\n");
    EXPECT_FALSE(Adapter().GraphicsMode());
}

TEST_F(Present, FatalExitWithEmptyMessageWritesOnlyTheLineEnd) {
    EXPECT_THROW(FatalExit(""), ProgramExit);
    EXPECT_EQ(host.StandardOutput(), "\r\n");
}

TEST_F(Present, FatalExitAndTheEndGoBackToTextModeThree) {
    SetGraphicsMode();
    ASSERT_TRUE(Adapter().GraphicsMode());
    EXPECT_THROW(FatalExit("x"), ProgramExit);
    EXPECT_EQ(Adapter().Mode(), 3);
    // FatalExit already left mode 3, so graphics mode is set again; otherwise SetTextMode could do
    // nothing and still pass.
    SetGraphicsMode();
    SetTextMode();
    EXPECT_EQ(Adapter().Mode(), 3);
}

// A frame starts from bank 0 whatever bank the last one, or anything else, left behind.
TEST_F(Present, EveryFrameStartsAtBankZero) {
    SetGraphicsMode();
    for (const std::uint16_t left : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{3}}) {
        // Sets the variable without moving the window. Each of these values costs a call to reach
        // bank 0, hence four positions.
        CurrentBank = left;
        Adapter().ClearCalls();
        PresentFrame();
        EXPECT_EQ(WindowPositions(), (std::vector<std::uint16_t>{0, 1, 2, 3})) << left;
        EXPECT_EQ(CurrentBank, 3);
    }
}

}  // namespace
