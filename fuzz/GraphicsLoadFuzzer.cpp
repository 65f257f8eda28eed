// SPDX-License-Identifier: GPL-2.0-or-later
// KUVO.DAT through its loader alone, without starting the game: the loader either refuses the
// file (a short file through the run-time error stop, a sprite whose size does not fit its
// record through the start-up exit) or every sprite it kept fits its record and the screen, and
// the palette is the file's first 768 bytes.
//
// Input: the file as fuzzsupport::GraphicsDataFile makes it (fuzz/LoaderInputs.h), the same as
// the whole-program target's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderInputs.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"

namespace {

using fuzzsupport::Require;

bool SpriteFits(Sprite sprite) {
    const unsigned w = SpriteWidth(sprite), h = SpriteHeight(sprite);
    return w != 0 && h != 0 && w <= MaxSpriteWidth &&
           static_cast<std::size_t>(w) * h <= sprite.size() - 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    fuzzsupport::InputReader in({data, size});
    const std::vector<std::uint8_t>& file = fuzzsupport::GraphicsDataFile(in);
    fuzzsupport::WriteFile("KUVO.DAT", file);
    fuzzsupport::LoaderHost();
    try {
        LoadGraphicsData();
        Require(file.size() >= GraphicsDataSize);
        Require(std::equal(Palette.begin(), Palette.end(), file.begin()));
        for (std::size_t i = 0; i < TileSpriteCount; ++i) Require(SpriteFits(TileSprite(i)));
        for (std::size_t i = 0; i < CharacterSpriteCount; ++i) {
            Require(SpriteFits(CharacterSprite(i)));
        }
    } catch (const platform::ProgramExit& exit) {
        // A short file is cut off by the read; a whole one only by a sprite that does not fit.
        Require(exit.code ==
                (file.size() < GraphicsDataSize ? platform::ErrorFileRead : FatalExitCode));
    }
    return 0;
}
