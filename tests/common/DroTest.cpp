// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "common/Dro.h"

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST(Dro, HeaderCodeMapAndDelays) {
    dro::Writer w(1000);  // one sample a millisecond keeps the arithmetic plain
    w.Add(0, 0x20, 0x01);
    w.Add(0, 0xA0, 0x44);
    w.Add(5, 0x20, 0x02);        // 5 ms later
    w.Add(5 + 600, 0xB0, 0x31);  // 600 ms: two long blocks of 256 and 88 short
    w.End(5 + 600 + 10);
    const auto b = w.Bytes();
    ASSERT_EQ(std::string(b.begin(), b.begin() + 8), "DBRAWOPL");
    EXPECT_EQ(b[8] | b[9] << 8, 2);
    EXPECT_EQ(b[10] | b[11] << 8, 0);
    EXPECT_EQ(Le32(b, 16), 615u);  // length in ms
    EXPECT_EQ(b[20], 0);           // OPL2
    EXPECT_EQ(b[23], 0x80);
    EXPECT_EQ(b[24], 0x81);
    ASSERT_EQ(b[25], 3);  // three registers in the map
    EXPECT_EQ(b[26], 0x20);
    EXPECT_EQ(b[27], 0xA0);
    EXPECT_EQ(b[28], 0xB0);
    const std::vector<std::uint8_t> body(b.begin() + 29, b.end());
    const std::vector<std::uint8_t> expected = {0,    0x01, 1, 0x44,  // two writes at once
                                                0x80, 4,              // 5 ms
                                                0,    0x02,           //
                                                0x81, 1,              // 512 ms
                                                0x80, 87,             // 88 ms
                                                2,    0x31,           //
                                                0x80, 9};             // 10 ms to the end
    EXPECT_EQ(body, expected);
    EXPECT_EQ(Le32(b, 12), expected.size() / 2);
}

TEST(Dro, MillisecondsFollowTheSampleClockWithoutDrift) {
    dro::Writer w(49'716);
    // A write every 49,716 / 70 samples for a minute: rounding each delay alone would drift.
    for (std::uint64_t i = 0; i < 70 * 60; ++i) w.Add(i * 49'716 / 70, 0xA0, 0);
    w.End(49'716ull * 60);
    EXPECT_EQ(w.LengthMs(), 60'000u);
    const auto b = w.Bytes();
    std::uint64_t ms = 0;
    for (std::size_t i = 27; i + 1 < b.size(); i += 2) {
        if (b[i] == 0x80) ms += b[i + 1] + 1u;
        if (b[i] == 0x81) ms += (b[i + 1] + 1u) * 256;
    }
    EXPECT_EQ(ms, 60'000u);
}

TEST(Dro, EveryRegisterOfASongStartFitsTheCodeMap) {
    // A song start clears every register from 0x01 to 0xF5; only those that sound are kept, and
    // they all find a code, so no later note is lost for want of one.
    dro::Writer w(49'716);
    for (int reg = 0x01; reg <= 0xF5; ++reg) w.Add(0, static_cast<std::uint8_t>(reg), 0);
    w.Add(10, 0xB8, 0x31);  // the last channel's key-on, after all the others
    const auto b = w.Bytes();
    const std::size_t mapSize = b[25];
    EXPECT_LE(mapSize, 128u);
    EXPECT_EQ(mapSize, 18u * 5 + 9 * 3 + 3);  // operators, channels, 0x01 0x08 0xBD
    EXPECT_EQ(b.back(), 0x31);
    EXPECT_EQ(b[26 + b[b.size() - 2]], 0xB8);
    EXPECT_FALSE(dro::ShapesOpl2Sound(0x02));  // timer 1
    EXPECT_FALSE(dro::ShapesOpl2Sound(0x26));  // no operator there
    EXPECT_TRUE(dro::ShapesOpl2Sound(0x35));   // the 18th operator
}

}  // namespace
