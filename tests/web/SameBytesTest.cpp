// SPDX-License-Identifier: GPL-2.0-or-later
// The browser host's picture comparison: a difference anywhere, in a whole block or in the
// tail past the last one, is found; equal pictures are equal.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/web/SameBytes.h"

namespace {

TEST(SameBytes, FindsEveryDifferenceAndOnlyThose) {
    struct Case {
        std::size_t size;
        std::size_t changed;  // the byte that differs, or size for none
    };
    const Case cases[] = {
        {640 * 480, 640 * 480},
        {640 * 480, 0},
        {640 * 480, 63},
        {640 * 480, 64},
        {640 * 480, 307'199},
        {100, 100},
        {100, 63},
        {100, 64},
        {100, 99},
        {7, 3},
        {0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> a(c.size);
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<std::uint8_t>(i * 7);
        std::vector<std::uint8_t> b = a;
        if (c.changed < c.size) b[c.changed] ^= 0x80;
        EXPECT_EQ(platform::SameBytes(a, b), c.changed >= c.size)
            << "size " << c.size << ", byte " << c.changed;
    }
}

TEST(SameBytes, PicturesOfOtherSizesDiffer) {
    const std::vector<std::uint8_t> a(64, 1);
    const std::vector<std::uint8_t> b(65, 1);
    EXPECT_FALSE(platform::SameBytes(a, b));
}

}  // namespace
