// SPDX-License-Identifier: GPL-2.0-or-later
#include "text/Fonts.h"

#include <cstdio>
#include <string>

#include "platform/DataFiles.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "text/TextDrawing.h"

std::array<std::unique_ptr<AsciiGlyph>, AsciiGlyphSlots> AsciiGlyphs;
std::array<std::unique_ptr<HangulGlyph>, HangulGlyphSlots> HangulGlyphs;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

long FileSize(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) platform::RunTimeError(platform::ErrorFileRead);
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        platform::RunTimeError(platform::ErrorFileRead);
    }
    return size;
}

// Reads records until the end of the file. The file is outside input: one with more records
// than the table has slots stops at the last slot rather than writing past the table.
template <typename Glyph, std::size_t Slots>
void LoadGlyphs(const char* name, std::array<std::unique_ptr<Glyph>, Slots>& table) {
    File file(platform::OpenDataFile(name));
    if (!file) FatalExit(std::string("File not found : ") + name);
    const long size = FileSize(file.get());
    long position = 0;
    for (std::size_t index = 0; index < Slots && position < size; ++index) {
        table[index] = std::make_unique<Glyph>();
        const std::size_t got =
            std::fread(table[index]->data(), 1, table[index]->size(), file.get());
        if (got != table[index]->size()) platform::RunTimeError(platform::ErrorFileRead);
        position += static_cast<long>(got);
    }
    if (std::fclose(file.release()) != 0) platform::RunTimeError(platform::ErrorFileRead);
}

}  // namespace

void LoadFonts() {
    // Loading starts from empty tables, so a second load never mixes in glyphs of the first.
    for (auto& slot : AsciiGlyphs) slot.reset();
    for (auto& slot : HangulGlyphs) slot.reset();
    LoadGlyphs(AsciiFontFile, AsciiGlyphs);
    LoadGlyphs(HangulFontFile, HangulGlyphs);
    SetTextStyle(SolidStyle);
}
