// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the glyphs of a Unifont .hex file ("XXXX:hexdigits", one glyph a line; lines that start
// with "#" are comments).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// 16 rows of 16 pixels, bit 15 of a row the leftmost; 8-pixel-wide glyphs sit in the left half.
using Bitmap16 = std::array<std::uint16_t, 16>;

struct UnifontGlyph {
    Bitmap16 rows{};
    int width = 0;  // 8 or 16
};

// Glyphs of the Basic Multilingual Plane by code point; other planes are skipped.
class UnifontHex {
  public:
    // Throws std::runtime_error when the file cannot be read or a line is malformed.
    explicit UnifontHex(const std::string& path);
    // The glyphs of `text`, a whole .hex file; `name` names it in messages.
    UnifontHex(const std::string& name, const std::string& text);
    const std::optional<UnifontGlyph>& Glyph(std::uint32_t codePoint) const;

  private:
    void Parse(const std::string& name, const std::string& text);

    std::vector<std::optional<UnifontGlyph>> glyphs =
        std::vector<std::optional<UnifontGlyph>>(0x10000);
};
