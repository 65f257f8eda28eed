// SPDX-License-Identifier: GPL-2.0-or-later
// A picture that sets versions of the Hangul glyphs side by side: for each part of a text, one
// line per font, each line headed by its label. For before-and-after sheets of the glyphs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/Png.h"
#include "tools/fontgen/SourceFont.h"
#include "tools/fontgen/UnifontHex.h"

struct SheetFont {
    std::string label;
    std::function<Bitmap16(int syllable)> syllable;  // syllable number from U+AC00
};

// text: UTF-8, its parts split by "/"; a space leaves a glyph's width blank. Labels are drawn in
// the ASCII glyphs of `ascii`. Black on white, each font pixel `scale` pixels square.
png::IndexedPicture DrawSyllableSheet(const std::string& text, const std::vector<SheetFont>& fonts,
                                      const SourceFont& ascii, int scale);
