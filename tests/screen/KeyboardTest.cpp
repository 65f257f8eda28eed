// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/HeadlessHost.h"
#include "platform/KeyboardBuffer.h"
#include "screen/Keyboard.h"

using platform::HeadlessHost;
namespace scan = platform::scan;

namespace {

class Keys : public ::testing::Test {
  protected:
    void SetUp() override { PendingScanCode = 0; }
    HeadlessHost host;
};

TEST_F(Keys, OrdinaryAndExtendedKeyCodes) {
    host.PushKey('a', 0x1E);
    EXPECT_EQ(ReadKeyCode(), 97);
    host.PushExtendedKey(scan::Up);
    EXPECT_EQ(ReadKeyCode(), KeyUp);
    host.PushExtendedKey(scan::Down);
    EXPECT_EQ(ReadKeyCode(), KeyDown);
    EXPECT_EQ(PendingScanCode, 0);
}

TEST_F(Keys, TypedAheadKeysAreDiscardedBothHalves) {
    for (int i = 0; i < 3; ++i) host.PushExtendedKey(scan::Right);
    host.PushKey('x', 0x2D);
    EXPECT_EQ(ReadKeyCode(), KeyRight);
    EXPECT_FALSE(KeyAvailable());
    EXPECT_EQ(PendingScanCode, 0);
}

TEST_F(Keys, PendingScanCodeComesBackWithoutWaitingAndAsAPlainCodeLater) {
    host.PushExtendedKey(scan::Up);
    EXPECT_EQ(ReadChar(), 0);
    EXPECT_FALSE(KeyAvailable());  // the pending half is not in the BIOS buffer
    EXPECT_EQ(ReadChar(), 0x48);   // no new key needed

    host.PushExtendedKey(scan::Up);
    EXPECT_EQ(ReadChar(), 0);  // a caller that takes only the first half leaves 0x48 pending
    host.PushKey(' ', scan::Space);
    EXPECT_EQ(ReadKeyCode(), 72);  // the pending scan code, as a plain code; Space is discarded
    EXPECT_FALSE(KeyAvailable());
}

TEST_F(Keys, KeystrokeWithBothCodesZeroLeavesNothingPending) {
    host.PushKey(0, 0);
    EXPECT_EQ(ReadChar(), 0);
    EXPECT_EQ(PendingScanCode, 0);
    EXPECT_THROW(ReadChar(), HeadlessHost::Starved);  // it waits for a further key
}

TEST(SignTest, Values) {
    struct Case {
        std::int16_t value, sign;
    } cases[] = {{0, 0}, {1, 1}, {32767, 1}, {-1, -1}, {-32768, -1}};
    for (const Case& c : cases) EXPECT_EQ(Sign(c.value), c.sign) << c.value;
}

}  // namespace
