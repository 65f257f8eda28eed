// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/GraphicsData.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/DataFiles.h"
#include "platform/HeapBudget.h"
#include "platform/Platform.h"
#include "screen/Display.h"

std::array<std::uint8_t, PaletteSize> Palette{};
std::array<std::uint8_t*, TileSpriteCount> TileSprites{};
std::array<std::uint8_t*, CharacterSpriteCount> CharacterSprites{};

namespace {
constexpr const char* FileName = "KUVO.DAT";
constexpr std::uint16_t DacWriteIndex = 0x3C8;
constexpr std::uint16_t DacData = 0x3C9;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void ReadExactly(std::FILE* file, std::uint8_t* into, std::size_t size) {
    if (std::fread(into, 1, size, file) != size) platform::RunTimeError(platform::ErrorFileRead);
}

// The sprites live to the end of the run; a second load (tests do it) replaces them.
void ReadRecord(std::FILE* file, std::size_t size, std::uint8_t*& slot) {
    platform::GiveHeap(slot, size);
    slot = nullptr;
    slot = static_cast<std::uint8_t*>(platform::TakeHeap(size));
    ReadExactly(file, slot, size);
}

// The file is outside input: a sprite whose size does not fit its record, or whose width would
// carry a drawn column past the right edge of the screen, is refused at load.
void CheckRecord(const std::uint8_t* record, std::size_t size, const char* kind, std::size_t i) {
    const unsigned w = record[0] | (record[1] << 8);
    const unsigned h = record[2] | (record[3] << 8);
    if (w == 0 || h == 0 || w > MaxSpriteWidth || static_cast<std::size_t>(w) * h > size - 4) {
        FatalExit("Bad sprite size in KUVO.DAT : " + std::string(kind) + " " + std::to_string(i));
    }
}
}  // namespace

Sprite TileSprite(std::size_t index) {
    return {TileSprites[index], TileRecordSize};
}

Sprite CharacterSprite(std::size_t index) {
    return {CharacterSprites[index], CharacterRecordSize};
}

void LoadGraphicsData() {
    File file(platform::OpenDataFile(FileName));
    if (!file) FatalExit("File not found : KUVO.DAT");
    ReadExactly(file.get(), Palette.data(), Palette.size());
    for (std::size_t i = 0; i < TileSpriteCount; ++i) {
        ReadRecord(file.get(), TileRecordSize, TileSprites[i]);
    }
    for (std::size_t i = 0; i < CharacterSpriteCount; ++i) {
        ReadRecord(file.get(), CharacterRecordSize, CharacterSprites[i]);
    }
    if (std::fclose(file.release()) != 0) platform::RunTimeError(platform::ErrorFileRead);
    for (std::size_t i = 0; i < TileSpriteCount; ++i) {
        CheckRecord(TileSprites[i], TileRecordSize, "tile", i);
    }
    for (std::size_t i = 0; i < CharacterSpriteCount; ++i) {
        CheckRecord(CharacterSprites[i], CharacterRecordSize, "character", i);
    }
    ProgramPalette();
}

void ProgramPalette() {
    platform::PortOut(DacWriteIndex, 0);
    for (std::uint8_t value : Palette) platform::PortOut(DacData, value);
}
