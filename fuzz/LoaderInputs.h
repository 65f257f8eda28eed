// SPDX-License-Identifier: GPL-2.0-or-later
// The data files the loader targets and the whole-program targets make from their input alike,
// so that both kinds share their seeds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fuzz/FuzzSupport.h"

namespace fuzzsupport {

// KUVO.DAT: a mode byte, then
//   odd mode:  the file itself;
//   even mode: edits over the file the build made, five bytes each: a record number (mod 54)
//              and two 16-bit values. Records 0..15 are the tiles and 16..51 the characters:
//              the values become the record's width and height. 52 cuts the file to the 32-bit
//              length the values give (mod its size + 1); 53 appends `first` bytes of `second`.
// The bytes stay valid until the next call.
const std::vector<std::uint8_t>& GraphicsDataFile(InputReader& in);

// Ascii.Fnt and GHan10.Fnt, written into the current folder: a flags byte (bit 0 leaves
// Ascii.Fnt out, bit 1 GHan10.Fnt); the two file lengths (16-bit each) and a seed byte each
// for their contents. Returns the bytes of each file written, nothing for one left out.
struct FontFiles {
    std::optional<std::vector<std::uint8_t>> ascii;
    std::optional<std::vector<std::uint8_t>> hangul;
};
FontFiles PlaceFontFiles(InputReader& in);

}  // namespace fuzzsupport
