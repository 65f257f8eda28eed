// SPDX-License-Identifier: GPL-2.0-or-later
// A 16 x 16 glyph as four 64-bit words, for counting differing pixels fast.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "tools/fontgen/UnifontHex.h"

using PackedGlyph = std::array<std::uint64_t, 4>;

inline PackedGlyph Pack(const Bitmap16& glyph) {
    PackedGlyph packed{};
    for (std::size_t r = 0; r < 16; ++r) packed[r / 4] |= std::uint64_t{glyph[r]} << (16 * (r % 4));
    return packed;
}

// The number of pixels in which two glyphs differ.
inline int Distance(const PackedGlyph& a, const PackedGlyph& b) {
    return std::popcount(a[0] ^ b[0]) + std::popcount(a[1] ^ b[1]) + std::popcount(a[2] ^ b[2]) +
           std::popcount(a[3] ^ b[3]);
}
