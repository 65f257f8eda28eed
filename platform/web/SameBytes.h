// SPDX-License-Identifier: GPL-2.0-or-later
// Whether two pictures' bytes are the same. The browser host asks it of every frame the program
// presents, 307,200 bytes each time; the WebAssembly C library compares a byte at a time, which
// cost the page more than the whole frame costs the program. This compares a block of 64 bytes
// at a time, with 128-bit vectors where the build has them and 64-bit words where not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace platform {

inline bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    constexpr std::size_t Block = 64;
    const std::size_t whole = a.size() - a.size() % Block;
    for (std::size_t at = 0; at < whole; at += Block) {
#if defined(__wasm_simd128__)
        v128_t differ = wasm_i64x2_const(0, 0);
        for (std::size_t i = 0; i < Block; i += 16) {
            differ = wasm_v128_or(differ, wasm_v128_xor(wasm_v128_load(a.data() + at + i),
                                                        wasm_v128_load(b.data() + at + i)));
        }
        if (wasm_v128_any_true(differ)) return false;
#else
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < Block; i += 8) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + at + i, 8);
            std::memcpy(&y, b.data() + at + i, 8);
            differ |= x ^ y;
        }
        if (differ != 0) return false;
#endif
    }
    for (std::size_t at = whole; at < a.size(); ++at) {
        if (a[at] != b[at]) return false;
    }
    return true;
}

}  // namespace platform
