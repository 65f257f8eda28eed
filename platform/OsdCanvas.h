// SPDX-License-Identifier: GPL-2.0-or-later
// A small ARGB picture the host draws its notices and help into with the game's own glyphs
// (built in at build time by kuvo_helpgen), then hands to the renderer as a texture. It is
// never part of the emulated picture, so no capture ever holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// 0xAARRGGBB.
using Argb = std::uint32_t;

constexpr int GlyphWidth = 8;
constexpr int GlyphHeight = 16;

// Whether the build drew the glyph tables in (a build without the tools has none).
bool HaveOsdGlyphs();

struct TextureDeleter {
    void operator()(SDL_Texture* texture) const;
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;

class OsdCanvas {
  public:
    OsdCanvas(int width, int height, Argb fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Argb At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

    void Fill(int x, int y, int width, int height, Argb colour);
    // ASCII from (x, y), the top-left corner of the first cell; other bytes draw as '?'.
    void Text(int x, int y, std::string_view ascii, Argb colour);
    // A Korean gloss line as the game draws it; false when the build has no such line.
    bool Korean(int x, int y, std::string_view utf8, Argb colour);

    // An alpha-blended texture of the canvas; null when the renderer cannot make one.
    TexturePtr ToTexture(SDL_Renderer* renderer) const;

  private:
    void Bits(int x, int y, const std::uint8_t* rows, int bytesPerRow, Argb colour);

    int width_ = 0;
    int height_ = 0;
    std::vector<Argb> pixels_;
};

// Pixels across the text takes.
constexpr int TextWidth(std::string_view ascii) {
    return static_cast<int>(ascii.size()) * GlyphWidth;
}

}  // namespace platform
