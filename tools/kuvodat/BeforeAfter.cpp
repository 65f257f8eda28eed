// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/BeforeAfter.h"

#include <cstddef>

#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/Preview.h"

namespace kuvodat {
namespace {

constexpr int Scale = 2;
// In sheet pixels, so it is not multiplied by Scale; the crop and FrameStep below are in art
// pixels and are.
constexpr int Gap = 8;
// The part of the scene with the steps, the paving, the sand and the party.
constexpr int CropLeft = 40;
constexpr int CropTop = 40;
constexpr int CropWidth = 480;
constexpr int CropHeight = 270;
// Narrower than the 61 columns of a painted frame, so neighbouring frames overlap by 17; that
// works because Put skips transparent pixels and leaves the neighbour's figure standing.
constexpr int FrameStep = 44;

void Fill(RgbImage& img, int x, int y, int w, int h, std::uint8_t grey) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) img.Set(x + i, y + j, grey, grey, grey + 8);
}

// Palette indices as Scale x Scale blocks, transparent ones left as they are.
void Put(RgbImage& img, const IndexedImage& src, const Palette& pal, int left, int top, int x0,
         int y0, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const std::uint8_t c = src.At(x0 + i, y0 + j);
            if (c == Transparent) continue;
            // Stretches 6-bit palette values to 8 bits. Adding 31 before the division rounds to
            // the nearest: 63 gives 255, and 32 gives 8191 / 63 = 130.
            const auto to8 = [](std::uint8_t v) {
                return static_cast<std::uint8_t>((v * 255 + 31) / 63);
            };
            for (int dy = 0; dy < Scale; ++dy)
                for (int dx = 0; dx < Scale; ++dx)
                    img.Set(left + i * Scale + dx, top + j * Scale + dy, to8(pal[c].r),
                            to8(pal[c].g), to8(pal[c].b));
        }
}

}  // namespace

RgbImage BeforeAfterSheet(const Artwork& before, const Artwork& after) {
    const int sceneW = CropWidth * Scale;
    const int sceneH = CropHeight * Scale;
    const int framesW = 12 * FrameStep * Scale;
    // A gap before, between and after the two scenes: 8 + 2 * (960 + 8) = 1944.
    const int width = Gap + 2 * (sceneW + Gap);
    const int rowH = CharacterHeight * Scale;
    const int height = Gap + sceneH + Gap + 6 * (rowH + Gap);
    RgbImage img(width, height);
    Fill(img, 0, 0, width, height, 70);
    const Artwork* const sides[] = {&before, &after};
    for (int s = 0; s < 2; ++s) {
        const IndexedImage scene = RenderScene(*sides[s]);
        Put(img, scene, sides[s]->palette, Gap + s * (sceneW + Gap), Gap, CropLeft, CropTop,
            CropWidth, CropHeight);
    }
    // Each character's twelve frames, four facings a step, the older file's row first.
    const int framesLeft = (width - framesW) / 2;
    for (int id = 0; id < 3; ++id)
        for (int s = 0; s < 2; ++s) {
            // Rows go in pairs, one pair a character: id 1 with s 1 is row 3, at 8 + 540 + 8 + 3 *
            // 130 = 946.
            const int top = Gap + sceneH + Gap + (2 * id + s) * (rowH + Gap);
            Fill(img, framesLeft - Gap / 2, top, framesW + Gap, rowH, s == 0 ? 96 : 112);
            for (int facing = 0; facing < 4; ++facing)
                for (int step = 0; step < 3; ++step) {
                    // The file keeps the four facings of a step together, while the sheet sets the
                    // three steps of a facing side by side: id 1, step 2, facing 3 is frame 23 and
                    // goes in column 11. The index is unchecked, so both artworks must hold all 36
                    // frames.
                    const IndexedImage& frame =
                        sides[s]->characters[static_cast<std::size_t>(12 * id + 4 * step + facing)];
                    // The shift of 8 art pixels brings foot column 30 to 22, the middle of the
                    // 44-pixel step.
                    Put(img, frame, sides[s]->palette,
                        framesLeft + (3 * facing + step) * FrameStep * Scale - 8 * Scale, top, 0, 0,
                        frame.width, frame.height);
                }
        }
    return img;
}

}  // namespace kuvodat
