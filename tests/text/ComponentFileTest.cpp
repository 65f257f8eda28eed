// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a GHan10.Fnt back for the tools that look at a built font.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tools/fontgen/ComponentFile.h"

namespace {

std::string WriteFile(const std::string& name, std::size_t bytes) {
    std::ofstream out(name, std::ios::binary);
    for (std::size_t i = 0; i < bytes; ++i) out.put(static_cast<char>(i % 251));
    return name;
}

TEST(ComponentFile, ReadsTheComponentsAndRefusesFilesOfAnotherSize) {
    const struct {
        std::size_t bytes;
        bool read;
    } cases[] = {
        {344 * 32, true},        // the font the tool writes
        {500 * 32, true},        // every slot the game has
        {344 * 32 - 1, false},   // a glyph short
        {500 * 32 + 32, false},  // more glyphs than the game's slots
        {0, false},
    };
    for (const auto& c : cases) {
        ComponentGlyphs components{};
        const std::string path = WriteFile("components.fnt", c.bytes);
        const std::string error = ReadComponentFile(path, components);
        EXPECT_EQ(error.empty(), c.read) << c.bytes << " bytes: " << error;
        if (c.read) {
            // Row r of glyph g from bytes 32g + 2r (columns 0..7) and the next (8..15).
            EXPECT_EQ(components[1][2], (36 % 251) << 8 | (37 % 251));
            EXPECT_EQ(components[343][15], (343 * 32 + 30) % 251 << 8 | (343 * 32 + 31) % 251);
        }
    }
    ComponentGlyphs components{};
    EXPECT_NE(ReadComponentFile("no-such-file.fnt", components).find("no-such-file.fnt"),
              std::string::npos);
}

}  // namespace
