// SPDX-License-Identifier: GPL-2.0-or-later
// The font tool's source font as outside input: a Unifont .hex file, or a BDF or PCF font read
// through FreeType. The reader refuses it with a message (std::runtime_error) or hands out
// glyphs that fit their 16 x 16 cell; anything else escaping, and any fault under the
// sanitizers, is a finding.
//
// Input: a first byte that picks the reader (.hex, .bdf, .pcf), then the font file.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/fontgen/SourceFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::InputReader input({data, size});
    static const char* const names[] = {"fuzz.hex", "fuzz.bdf", "fuzz.pcf"};
    const char* name = names[input.Byte() % 3];
    const auto rest = input.Rest();
    try {
        const auto font = OpenSourceFont(
            name, std::string(reinterpret_cast<const char*>(rest.data()), rest.size()));
        // What the tool asks for: ASCII, and Hangul syllables from the first to the last.
        for (const char32_t code : {U'A', U'~', U'\u00e9', U'\uac00', U'\ud55c', U'\ud7a3'}) {
            const auto glyph = font->Glyph(code);
            if (glyph) fuzzsupport::Require(glyph->width == 8 || glyph->width == 16);
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
