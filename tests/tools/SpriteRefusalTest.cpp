// SPDX-License-Identifier: GPL-2.0-or-later
// What pack and unpack refuse: each refusal names the file at fault, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "tests/tools/SpriteFolder.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Pack.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace kuvodat {
namespace {

using namespace spritefolder;

// An opaque RGB picture of w x h in one colour of the palette.
void WriteBlock(const fs::path& path, int w, int h) {
    // The colour comes from tile 0's palette, so a block is at fault for its size alone and not
    // for its colour. Tile 0 must still be intact when this runs.
    const png::Rgb colour = ReadPng(path.parent_path() / TileFileName(0)).palette[40];
    png::RgbPicture block{w, h, {}};
    for (int k = 0; k < w * h; ++k) block.rgb.insert(block.rgb.end(), colour.begin(), colour.end());
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(png::Write(path.string(), block), "");
}

// Character 7 as RGBA with pixel (3, 2) changed.
void WriteWithPixel(const fs::path& path, std::array<std::uint8_t, 4> pixel) {
    png::ReadPicture picture = ReadPng(path);
    // Row 2, column 3, at four bytes a pixel: a picture 10 pixels wide would give (20 + 3) * 4 =
    // 92.
    const std::size_t at = (2 * static_cast<std::size_t>(picture.width) + 3) * 4;
    std::copy(pixel.begin(), pixel.end(), picture.rgba.begin() + static_cast<std::ptrdiff_t>(at));
    WriteBytes(path, RgbaPng(static_cast<std::uint32_t>(picture.width),
                             static_cast<std::uint32_t>(picture.height), picture.rgba));
}

// A colour that no palette entry has, even at 6 bits a component.
std::array<std::uint8_t, 4> ColourNotInPalette() {
    const png::ReadPicture picture = ReadPng(Unpacked("palette", BuiltFile()) / TileFileName(0));
    for (int level = 0; level < 64; ++level) {
        const std::array<std::uint8_t, 4> colour = {
            png::Expand6To8(static_cast<std::uint8_t>(level)), png::Expand6To8(63), 1, 255};
        if (std::find(picture.palette.begin(), picture.palette.end(),
                      png::Rgb{colour[0], colour[1], colour[2]}) == picture.palette.end())
            return colour;
    }
    ADD_FAILURE() << "every colour is in the palette";
    return {};
}

// A '#', six digits and the closing zero fill the eight chars exactly, since a byte never needs
// more than two hex digits. Alpha is left out because the expected message names only the colour.
std::string Hex(std::array<std::uint8_t, 4> colour) {
    char text[8] = {};
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour[0], colour[1], colour[2]);
    return text;
}

// Every case spoils one file of a freshly unpacked folder, then packs twice: to a path that does
// not exist yet and over a file that does. Both must give the same single fault and leave the disk
// as it was.
TEST(SpriteRefusal, PackRefusesWhatTheGameCouldNotDrawAndWritesNothing) {
    const std::array<std::uint8_t, 4> stranger = ColourNotInPalette();
    const std::string tile = TileFileName(5);
    const std::string character = CharacterFileName(7);
    struct Case {
        std::string file;    // the file the message must name
        std::string saying;  // and what it must say
        std::function<void(const fs::path&)> spoil;
    };
    // Each size breaks one limit only. A tile of 82 x 1 has few pixels but is too wide, while 60 x
    // 46 is narrow enough and has too many. For characters, 63 x 60 = 3780 pixels still packs in
    // the round trip test, and 62 x 61 = 3782 does not.
    const Case cases[] = {
        {tile, "82 pixels wide", [&](const fs::path& d) { WriteBlock(d / tile, 82, 1); }},
        {tile, "60 x 46 = 2760 pixels", [&](const fs::path& d) { WriteBlock(d / tile, 60, 46); }},
        {character, "62 x 61 = 3782 pixels",
         [&](const fs::path& d) { WriteBlock(d / character, 62, 61); }},
        {tile, "not a readable PNG",  // a width of 0, which libpng itself refuses
         [&](const fs::path& d) { WriteBytes(d / tile, RgbaPng(0, 4, {})); }},
        {character,
         "pixel (3, 2) has the colour " + Hex(stranger) + ", which is not in the palette",
         [&](const fs::path& d) { WriteWithPixel(d / character, stranger); }},
        {character, "pixel (3, 2) is partly transparent (alpha 128)",
         [&](const fs::path& d) {
             // Neither 0 nor 255, so the pixel is neither clear nor opaque. The fault must speak
             // of the alpha, not of the colour.
             WriteWithPixel(d / character, {0, 0, 0, 128});
         }},
        {CharacterFileName(35), "no such file",
         [](const fs::path& d) { fs::remove(d / CharacterFileName(35)); }},
        {tile, "not a PNG file",
         [&](const fs::path& d) {
             // Two bytes are shorter than the eight-byte PNG signature, hence a different message
             // from the zero-width case, whose signature is in order but whose header is refused.
             WriteBytes(d / tile, {'h', 'i'});
         }},
        {PaletteFileName, "no such file",
         [](const fs::path& d) { fs::remove(d / PaletteFileName); }},
        {PaletteFileName, "255 colours; KUVO.DAT needs 256",
         [](const fs::path& d) {
             std::vector<std::uint8_t> text = ReadBytes(d / PaletteFileName);
             // The loop stops at the line end of the entry before, which stays. What remains is a
             // well-formed palette with one entry fewer: 255.
             text.resize(text.size() - 1);  // the line end of the last entry, then the entry
             while (text.back() != '\n') text.pop_back();
             WriteBytes(d / PaletteFileName, text);
         }},
        {PaletteFileName, "line 7: a component is outside 0 to 255",
         [](const fs::path& d) {
             std::string text;
             for (std::uint8_t b : ReadBytes(d / PaletteFileName)) text += static_cast<char>(b);
             // Both strings are 11 characters long, so the columns keep their places and only the
             // first component changes, to one above the limit. If the entry were not there, find
             // would give npos and replace would throw, so the case cannot pass unspoiled.
             text.replace(text.find("  4   4   8"), 11, "256   4   8");
             WriteBytes(d / PaletteFileName, {text.begin(), text.end()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.saying);
        // Unpacking empties the scratch folder first, so nothing spoiled or written by the
        // previous case is left in this one.
        const fs::path pictures = Unpacked("refused", BuiltFile());
        c.spoil(pictures);
        const fs::path fresh = pictures.parent_path() / "fresh.dat";
        const fs::path existing = pictures.parent_path() / "existing.dat";
        // Known contents, so that an overwritten or truncated target can be told from an untouched
        // one.
        WriteBytes(existing, {'o', 'l', 'd'});
        for (const fs::path& out : {fresh, existing}) {
            const std::vector<std::string> faults = Pack(pictures, out);
            // An ASSERT, because the lines below read faults[0]. Exactly one fault also shows that
            // the spoiled file does not set off complaints about the others.
            ASSERT_EQ(faults.size(), 1u);
            EXPECT_NE(faults[0].find((pictures / c.file).string()), std::string::npos) << faults[0];
            EXPECT_NE(faults[0].find(c.saying), std::string::npos) << faults[0];
        }
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_TRUE(ReadBytes(existing) == (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        // Nor a half-written file beside them.
        EXPECT_EQ(std::distance(fs::directory_iterator(pictures.parent_path()), {}), 3);
    }
}

// Pack goes on after a fault and returns one message per bad file, tiles before characters and
// each kind in ascending order. The checks by position below depend on that order.
TEST(SpriteRefusal, PackNamesEveryFaultyFileAtOnce) {
    const fs::path pictures = Unpacked("many", BuiltFile());
    for (std::size_t i : {2u, 9u}) fs::remove(pictures / TileFileName(i));
    // 90 x 2 is only 180 pixels, so the width is what gets refused. The helper reads tile 0, which
    // therefore must not be among the tiles removed above.
    WriteBlock(pictures / CharacterFileName(30), 90, 2);
    const std::vector<std::string> faults = Pack(pictures, pictures.parent_path() / "out.dat");
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find(TileFileName(2)), std::string::npos);
    EXPECT_NE(faults[1].find(TileFileName(9)), std::string::npos);
    EXPECT_NE(faults[2].find(CharacterFileName(30)), std::string::npos);
}

// Stores the low byte first, as the records do: 82 becomes 0x52, 0x00. The value must lie in 0 to
// 65535, and both bytes must lie inside the vector.
void SetU16(std::vector<std::uint8_t>& bytes, std::size_t at, int value) {
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

TEST(SpriteRefusal, UnpackRefusesWhatTheGameWouldNotLoadAndWritesNothing) {
    // Records follow the palette back to back, all tiles before the characters. Each begins with
    // its width in two bytes and then its height in two, so these offsets point at a width and +2
    // at a height.
    constexpr std::size_t Tile2 = PaletteBytes + 2 * TileRecordBytes;
    constexpr std::size_t Character4 =
        PaletteBytes + TileRecordCount * TileRecordBytes + 4 * CharacterRecordBytes;
    struct Case {
        const char* saying;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    // One field changes per case, and the other number in the message is the painted sprite's own:
    // tile 2 is 61 x 41, and character 4 is 61 high. The palette case sets byte 9 * 3 + 1 = 28,
    // the green of entry 9, to one more than six bits can hold.
    const Case cases[] = {
        {"180255 bytes; KUVO.DAT holds 180256", [](auto& b) { b.pop_back(); }},
        {"palette entry 9: a value above 63", [](auto& b) { b[9 * 3 + 1] = 64; }},
        {"tile 2: 0 x 41 pixels", [](auto& b) { SetU16(b, Tile2, 0); }},
        {"tile 2: 61 x 0 pixels", [](auto& b) { SetU16(b, Tile2 + 2, 0); }},
        {"tile 2: 82 pixels wide", [](auto& b) { SetU16(b, Tile2, 82); }},
        {"character 4: 62 x 61 = 3782 pixels", [](auto& b) { SetU16(b, Character4, 62); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saying);
        const fs::path folder = Scratch("unpack-refused");
        // A copy, since BuiltFile hands out one shared array that the other tests compare against.
        std::vector<std::uint8_t> bytes = BuiltFile();
        c.spoil(bytes);
        WriteBytes(folder / "in.dat", bytes);
        const UnpackResult result = Unpack(folder / "in.dat", folder / "pictures");
        EXPECT_NE(result.fault.find((folder / "in.dat").string() + ": " + c.saying),
                  std::string::npos)
            << result.fault;
        // Not even an empty folder may appear. Scratch cleared the parent at the start of the
        // case, so an older one cannot be mistaken for it.
        EXPECT_FALSE(fs::exists(folder / "pictures"));
    }
    // An input that does not exist is refused in the same way, here with the whole message
    // compared.
    const fs::path folder = Scratch("unpack-missing");
    const UnpackResult missing = Unpack(folder / "none.dat", folder / "pictures");
    EXPECT_EQ(missing.fault, (folder / "none.dat").string() + ": no such file");
    EXPECT_FALSE(fs::exists(folder / "pictures"));
}

}  // namespace
}  // namespace kuvodat
