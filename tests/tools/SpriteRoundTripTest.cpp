// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT to pictures and back: the same bytes again, pictures the way paint programs save
// them, and the refusal of everything the game could not draw, with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tests/tools/SpriteFolder.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/GimpPalette.h"
#include "tools/kuvodat/Pack.h"
#include "tools/kuvodat/SpriteFiles.h"

namespace kuvodat {
namespace {

using namespace spritefolder;

// A file unlike the painted one: every palette entry's components run through all 64 levels,
// the upper half of the palette repeats the lower half, and the sprites use every index,
// duplicates included, at the largest sizes the records allow and at the smallest.
std::vector<std::uint8_t> EveryLevelFile() {
    Artwork art;
    for (std::size_t i = 0; i < 128; ++i) {
        art.palette[i] = {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(63 - i % 64),
                          static_cast<std::uint8_t>(i / 2)};
        art.palette[i + 128] = art.palette[i];
    }
    const auto fill = [](IndexedImage image, std::size_t seed) {
        for (std::size_t k = 0; k < image.pixels.size(); ++k)
            image.pixels[k] = static_cast<std::uint8_t>((k * 7 + seed) % 256);
        return image;
    };
    for (std::size_t i = 0; i < TileRecordCount; ++i)
        art.tiles.push_back(fill(IndexedImage(81, 33), i));
    for (std::size_t i = 0; i < CharacterRecordCount; ++i)
        art.characters.push_back(fill(i % 2 ? IndexedImage(63, 60) : IndexedImage(1, 1), i));
    // Without a transparent pixel, in the colour of entry 255: still opaque.
    art.characters[2] = IndexedImage(1, 1, 127);
    return EncodeGraphicsData(art);
}

std::vector<std::uint8_t> PackedBytes(const fs::path& pictures) {
    const fs::path out = pictures.parent_path() / "out.dat";
    const std::vector<std::string> faults = Pack(pictures, out);
    EXPECT_TRUE(faults.empty()) << faults.front();
    return ReadBytes(out);
}

TEST(SpriteRoundTrip, UnpackThenPackGivesTheSameBytes) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } files[] = {{"painted", BuiltFile()}, {"every-level", EveryLevelFile()}};
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        UnpackResult unpacked;
        const fs::path pictures = Unpacked(file.name, file.bytes, &unpacked);
        EXPECT_EQ(unpacked.note, "");
        EXPECT_TRUE(PackedBytes(pictures) == file.bytes);
    }
}

TEST(SpriteRoundTrip, BytesTheGameNeverReadsAreDroppedWithANote) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> change;
    };
    const Case cases[] = {
        {"trailing",
         [](auto& b) {
             b.insert(b.end(), {1, 2, 3});
         }},
        // The last byte of tile 3's record, past its 61 x 41 sprite.
        {"unused", [](auto& b) { b[PaletteBytes + 4 * TileRecordBytes - 1] = 0x5A; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = BuiltFile();
        c.change(bytes);
        UnpackResult unpacked;
        const fs::path pictures = Unpacked(c.name, bytes, &unpacked);
        EXPECT_NE(unpacked.note.find("in.dat"), std::string::npos) << unpacked.note;
        EXPECT_TRUE(PackedBytes(pictures) == BuiltFile());
    }
}

// Each 8-bit value goes to the 6-bit level whose expansion lies nearest; halfway between two,
// either will do.
TEST(SpriteRoundTrip, EightBitValuesGoToTheNearestLevel) {
    for (int value = 0; value < 256; ++value) {
        int best = 0;
        for (int level = 1; level < 64; ++level) {
            if (std::abs(png::Expand6To8(static_cast<std::uint8_t>(level)) - value) <
                std::abs(png::Expand6To8(static_cast<std::uint8_t>(best)) - value))
                best = level;
        }
        const int got = To6Bit(value);
        EXPECT_EQ(std::abs(png::Expand6To8(static_cast<std::uint8_t>(got)) - value),
                  std::abs(png::Expand6To8(static_cast<std::uint8_t>(best)) - value))
            << value << " went to " << got << ", nearest is " << best;
    }
    for (int level = 0; level < 64; ++level) {
        EXPECT_EQ(To6Bit(png::Expand6To8(static_cast<std::uint8_t>(level))), level);
    }
}

TEST(SpriteRoundTrip, PicturesSavedAsPaintProgramsDoPackToTheSameSprite) {
    // Each way of saving character 7 again, which the pack must read as the same indices.
    const std::string name = CharacterFileName(7);
    struct Case {
        const char* name;
        std::function<void(const fs::path&, const png::ReadPicture&)> save;
    };
    const Case cases[] = {
        {"rgba",
         [](const fs::path& p, const png::ReadPicture& pic) {
             WriteBytes(p, RgbaPng(static_cast<std::uint32_t>(pic.width),
                                   static_cast<std::uint32_t>(pic.height), pic.rgba));
         }},
        {"rgb, transparent in the colour of entry 255",
         [](const fs::path& p, const png::ReadPicture& pic) {
             ASSERT_EQ(png::Write(p.string(), Flattened(pic, pic.palette[255])), "");
         }},
        {"rgb, every component a step below the level's expansion",
         [](const fs::path& p, const png::ReadPicture& pic) {
             png::RgbPicture nudged = Flattened(pic, pic.palette[255]);
             for (std::uint8_t& c : nudged.rgb) c = c > 0 ? c - 1 : c;
             ASSERT_EQ(png::Write(p.string(), nudged), "");
         }},
        {"indexed, only the colours it uses, in another order",
         [](const fs::path& p, const png::ReadPicture& pic) {
             // Entry 0 is this picture's transparent one; the colours follow, brightest first.
             std::vector<png::Rgb> used;
             for (std::uint8_t index : pic.indices)
                 if (index != 255) used.push_back(pic.palette[index]);
             std::sort(used.begin(), used.end(), std::greater<>());
             used.erase(std::unique(used.begin(), used.end()), used.end());
             png::IndexedPicture own{pic.width, pic.height, {}, {{1, 2, 3}}, 0};
             own.palette.insert(own.palette.end(), used.begin(), used.end());
             for (std::uint8_t index : pic.indices)
                 own.pixels.push_back(
                     index == 255
                         ? 0
                         : static_cast<std::uint8_t>(
                               1 + std::find(used.begin(), used.end(), pic.palette[index]) -
                               used.begin()));
             ASSERT_EQ(png::Write(p.string(), own), "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path pictures = Unpacked("saved-again", BuiltFile());
        c.save(pictures / name, ReadPng(pictures / name));
        EXPECT_TRUE(PackedBytes(pictures) == BuiltFile());
    }
}

}  // namespace
}  // namespace kuvodat
