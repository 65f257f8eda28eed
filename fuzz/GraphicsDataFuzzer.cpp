// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT as outside input. Start-up either refuses the file (missing data, a short read, a
// sprite whose size does not fit its record) or every frame drawn with what it loaded stays
// inside the picture's memory and inside each sprite's record.
//
// Input: the file as fuzzsupport::GraphicsDataFile makes it (fuzz/LoaderInputs.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderInputs.h"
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
    fuzzsupport::InputReader in({data, size});
    fuzzsupport::WriteFile("KUVO.DAT", fuzzsupport::GraphicsDataFile(in));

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
