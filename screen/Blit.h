// SPDX-License-Identifier: GPL-2.0-or-later
// The sprite blit: the visible rows of a sprite copied into the bands, every pixel but the
// transparent ones. It is the hot loop of every frame, so it comes in vector forms (SSE2, AVX2
// and AVX-512 on x86, chosen once from what the processor has; WebAssembly's 128-bit vectors in
// the web build) beside the plain loop that every other machine uses. All forms leave exactly
// the same pixels.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/VirtualScreen.h"

// One sprite's visible rectangle, already clipped: `count` pixels of each of `rows` rows, the
// first at `source`, the next a `stride` further on, drawn from column `left` of row `row` of
// band `band` down, carrying on into the following bands.
struct SpriteRows {
    const std::uint8_t* source = nullptr;
    unsigned stride = 0;
    unsigned count = 0;  // 1..640, and left + count <= 640
    unsigned rows = 0;   // the rows below fit on the screen
    unsigned band = 0;
    unsigned row = 0;
    unsigned left = 0;
};

enum class BlitPath { Scalar, Sse2, Avx2, Avx512, Simd128 };
inline constexpr BlitPath AllBlitPaths[] = {BlitPath::Scalar, BlitPath::Sse2, BlitPath::Avx2,
                                            BlitPath::Avx512, BlitPath::Simd128};

using SpriteBlitter = void (*)(const SpriteRows& rows);

// Draws through the blitter in use: the fastest path this processor runs, unless another was
// put in place.
void BlitSprite(const SpriteRows& rows);

bool BlitPathSupported(BlitPath path);
// The path's blitter; the scalar one when the processor cannot run the path.
SpriteBlitter BlitterFor(BlitPath path);
BlitPath FastestBlitPath();
std::string_view BlitPathName(BlitPath path);
// Tests compare the paths and benchmarks measure them through this; returns the one it replaces.
SpriteBlitter UseSpriteBlitter(SpriteBlitter blitter);
