// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT as outside input. Start-up either refuses the file (missing data, a short read, a
// sprite whose size does not fit its record) or every frame drawn with what it loaded stays
// inside the picture's memory and inside each sprite's record.
//
// Input: a mode byte, then
//   odd mode:  the file itself;
//   even mode: edits over the file the build made, five bytes each: a record number (mod 54)
//              and two 16-bit values. Records 0..15 are the tiles and 16..51 the characters:
//              the values become the record's width and height. 52 cuts the file to the 32-bit
//              length the values give (mod its size + 1); 53 appends `first` bytes of `second`.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/Character.h"
#include "game/Game.h"
#include "game/Renderer.h"
#include "game/World.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"
#include "screen/VirtualScreen.h"
#include "tests/support/ProgramState.h"

namespace {

using fuzzsupport::InputReader;

std::vector<std::uint8_t> BuildFile(InputReader& in) {
    static const std::vector<std::uint8_t> made = fuzzsupport::ReadDataFile("KUVO.DAT");
    if ((in.Byte() & 1) != 0) {
        const auto rest = in.Rest();
        return {rest.begin(), rest.end()};
    }
    std::vector<std::uint8_t> file = made;
    while (in.Left() >= 5) {
        const unsigned record = in.Byte() % 54u;
        const std::uint16_t first = in.Word();
        const std::uint16_t second = in.Word();
        if (record < TileSpriteCount + CharacterSpriteCount) {
            const std::size_t at = record < TileSpriteCount
                                       ? PaletteSize + record * TileRecordSize
                                       : PaletteSize + TileSpriteCount * TileRecordSize +
                                             (record - TileSpriteCount) * CharacterRecordSize;
            if (at + 4 > file.size()) continue;
            file[at] = static_cast<std::uint8_t>(first);
            file[at + 1] = static_cast<std::uint8_t>(first >> 8);
            file[at + 2] = static_cast<std::uint8_t>(second);
            file[at + 3] = static_cast<std::uint8_t>(second >> 8);
        } else if (record == 52) {
            const std::uint32_t length = first | std::uint32_t{second} << 16;
            file.resize(length % (file.size() + 1));
        } else {
            file.insert(file.end(), first, static_cast<std::uint8_t>(second));
        }
    }
    return file;
}

// Every sprite at the corners and edges of the picture, and past them on every side.
void DrawEverySpriteAtTheEdges() {
    constexpr std::uint16_t Xs[] = {0, 1, 558, 559, 600, 639, 640, 65535, 65500, 32768};
    constexpr std::uint16_t Ys[] = {0, 320, 383, 384, 65535};
    for (std::size_t i = 0; i < TileSpriteCount + CharacterSpriteCount; ++i) {
        const Sprite sprite =
            i < TileSpriteCount ? TileSprite(i) : CharacterSprite(i - TileSpriteCount);
        for (const std::uint16_t x : Xs) {
            for (const std::uint16_t y : Ys) DrawSprite(x, y, sprite);
        }
    }
}

// Walks each character through every facing and walking step, drawing a frame after each.
void WalkAndDraw() {
    constexpr std::int16_t Steps[][2] = {{-1, 0}, {0, 1}, {0, -1}, {1, 0}};
    for (int round = 0; round < 3; ++round) {
        for (const auto& step : Steps) {
            for (std::size_t id = 1; id <= PartySize; ++id) Characters[id]->Move(step[0], step[1]);
            RenderView();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder({"Ascii.Fnt", "GHan10.Fnt"});
    InputReader in({data, size});
    fuzzsupport::WriteFile("KUVO.DAT", BuildFile(in));

    platform::HeadlessHost host;
    gamesupport::ResetProgramState();
    try {
        StartUp();
        RenderView();
        WalkAndDraw();
        DrawEverySpriteAtTheEdges();
        PresentFrame();
        ShutDown();
    } catch (const platform::ProgramExit&) {
        // Refused: the end the program has for such a file.
    }
    gamesupport::ResetProgramState();
    return 0;
}
