// SPDX-License-Identifier: GPL-2.0-or-later
// A bitmap font the generator takes its glyphs from, looked up by Unicode code point: a Unifont
// .hex file, or a BDF or PCF font (also gzip-compressed) read through FreeType. BDF and PCF
// fonts in Unicode (ISO10646), KS C 5601 (the KS X 1001 rows, as Korean X fonts ship) or Johab
// are understood; the font must hold a 16-pixel strike.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tools/fontgen/UnifontHex.h"

class SourceFont {
  public:
    virtual ~SourceFont() = default;
    // A glyph placed in a 16 x 16 cell (8 x 16 for a narrow one), or nothing when the font has
    // no glyph for the code point.
    virtual std::optional<UnifontGlyph> Glyph(char32_t codePoint) const = 0;
    const std::string& Path() const { return path; }

  protected:
    explicit SourceFont(std::string fontPath) : path(std::move(fontPath)) {}

  private:
    std::string path;  // as given
};

// Chooses the reader by the file's name: ".hex" is Unifont's form, anything else goes to
// FreeType. Throws std::runtime_error naming the file when it cannot be read.
std::unique_ptr<SourceFont> OpenSourceFont(const std::string& path);
// The same for a file already read: `bytes` is the whole of the file called `name`.
std::unique_ptr<SourceFont> OpenSourceFont(const std::string& name, std::string bytes);
