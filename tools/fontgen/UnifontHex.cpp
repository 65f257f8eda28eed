// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/UnifontHex.h"

#include <sstream>
#include <stdexcept>

#include "common/InputFile.h"

namespace {

// Parses .hex text into a table of optional glyphs indexed by code point. Both constructors end in
// Parse, which splits the text into lines and passes each bitmap to ParseBits. The helpers report
// bad digits or lengths through their return values, and Parse turns these into exceptions that
// carry the name and line number. Once built, the table is only looked up.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<UnifontGlyph> ParseBits(const std::string& digits) {
    UnifontGlyph glyph;
    const std::size_t perRow = digits.size() / 16;  // 2 digits for 8 pixels, 4 for 16
    // Refusing other lengths before any digit is read keeps the index below in range: at most 15 *
    // 4 + 3 = 63.
    if (digits.size() != 32 && digits.size() != 64) return std::nullopt;
    glyph.width = perRow == 2 ? 8 : 16;
    for (std::size_t row = 0; row < 16; ++row) {
        unsigned value = 0;
        for (std::size_t d = 0; d < perRow; ++d) {
            const int digit = HexDigit(digits[row * perRow + d]);
            if (digit < 0) return std::nullopt;
            value = (value << 4) | static_cast<unsigned>(digit);
        }
        // Moves an 8-pixel row to the left half, so 0x18 becomes 0x1800 and bit 15 is leftmost for
        // both widths.
        if (perRow == 2) value <<= 8;
        glyph.rows[row] = static_cast<std::uint16_t>(value);
    }
    return glyph;
}

}  // namespace

UnifontHex::UnifontHex(const std::string& path) {
    std::string text;
    // An empty string from ReadInputFile means success; otherwise it is the message to throw.
    if (std::string fault = files::ReadInputFile(path, files::MaxFontSourceBytes, text);
        !fault.empty())
        throw std::runtime_error(fault);
    Parse(path, text);
}

UnifontHex::UnifontHex(const std::string& name, const std::string& text) {
    Parse(name, text);
}

void UnifontHex::Parse(const std::string& name, const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline removes only the '\n', so with CRLF line ends the '\r' would count as an extra
        // bitmap digit.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;  // comments, in hand-written files
        // Always throws, so the code after each check can rely on it, such as the dereference of
        // `glyph` below.
        const auto fail = [&](const char* what) {
            throw std::runtime_error(name + ":" + std::to_string(lineNumber) + ": " + what);
        };
        const std::size_t colon = line.find(':');
        // Six hex digits at most make 24 bits, so codePoint cannot overflow.
        if (colon == std::string::npos || colon == 0 || colon > 6) fail("no code point");
        std::uint32_t codePoint = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            const int digit = HexDigit(line[i]);
            if (digit < 0) fail("no code point");
            codePoint = codePoint << 4 | static_cast<std::uint32_t>(digit);
        }
        // Comes before ParseBits, so the bitmap of a skipped code point is not checked.
        if (codePoint >= glyphs.size()) continue;
        auto glyph = ParseBits(line.substr(colon + 1));
        if (!glyph) fail("bad bitmap");
        // When a code point is repeated, the later line wins.
        glyphs[codePoint] = *glyph;
    }
}

const std::optional<UnifontGlyph>& UnifontHex::Glyph(std::uint32_t codePoint) const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::optional<UnifontGlyph> none;
    return codePoint < glyphs.size() ? glyphs[codePoint] : none;
}
