// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/OsdCanvas.h"

#include <SDL.h>

#include <algorithm>

#ifdef KUVO_HAVE_HELP_GLYPHS
#include "platform/HelpGlyphs.h"
#endif

namespace platform {

// Paints boxes and one-bit glyphs into a memory buffer of ARGB pixels, then copies the buffer into
// an SDL texture. Painting overwrites pixels without blending; the stored alpha takes effect when
// the texture is drawn. Without KUVO_HAVE_HELP_GLYPHS the text calls paint nothing, which
// HaveOsdGlyphs lets a caller learn beforehand.
bool HaveOsdGlyphs() {
#ifdef KUVO_HAVE_HELP_GLYPHS
    return true;
#else
    return false;
#endif
}

void TextureDeleter::operator()(SDL_Texture* texture) const {
    SDL_DestroyTexture(texture);
}

// A negative size becomes 0 and leaves an empty buffer, for which ToTexture returns null.
OsdCanvas::OsdCanvas(int width, int height, Argb fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

// Clips to the canvas: x = -3 with width 10 paints columns 0 to 6.
void OsdCanvas::Fill(int x, int y, int width, int height, Argb colour) {
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(width_, x + width);
    const int y1 = std::min(height_, y + height);
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column)
            pixels_[static_cast<std::size_t>(row * width_ + column)] = colour;
}

void OsdCanvas::Bits(int x, int y, const std::uint8_t* rows, int bytesPerRow, Argb colour) {
    for (int r = 0; r < GlyphHeight; ++r) {
        const int py = y + r;
        if (py < 0 || py >= height_) continue;
        for (int c = 0; c < bytesPerRow * 8; ++c) {
            const int px = x + c;
            // The highest bit is the leftmost pixel: column 10 is in the row's second byte, under
            // mask 0x80 >> 2 = 0x20.
            const std::uint8_t byte = rows[r * bytesPerRow + c / 8];
            if (px < 0 || px >= width_ || (byte & (0x80 >> (c % 8))) == 0) continue;
            pixels_[static_cast<std::size_t>(py * width_ + px)] = colour;
        }
    }
}

void OsdCanvas::Text(int x, int y, std::string_view ascii, Argb colour) {
#ifdef KUVO_HAVE_HELP_GLYPHS
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        auto c = static_cast<unsigned char>(ascii[i]);
        // The table starts at the space, so 'A' (65) is entry 33. This goes byte by byte: a UTF-8
        // character of three bytes becomes three question marks.
        if (c < 32 || c > 126) c = '?';
        Bits(x + static_cast<int>(i) * GlyphWidth, y, help_glyphs::Ascii[c - 32], 1, colour);
    }
#else
    (void)x, (void)y, (void)ascii, (void)colour;
#endif
}

// Finds a whole line drawn in advance by its exact text; false means there is none and nothing was
// painted.
bool OsdCanvas::Korean(int x, int y, std::string_view utf8, Argb colour) {
#ifdef KUVO_HAVE_HELP_GLYPHS
    for (const auto& line : help_glyphs::Korean) {
        if (line.utf8 != utf8) continue;
        Bits(x, y, line.rows, line.width / 8, colour);
        return true;
    }
#else
    (void)x, (void)y, (void)utf8, (void)colour;
#endif
    return false;
}

TexturePtr OsdCanvas::ToTexture(SDL_Renderer* renderer) const {
    if (renderer == nullptr || width_ == 0 || height_ == 0) return nullptr;
    TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, width_, height_));
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Whole glyph pixels at every scale: the notices are enlarged by whole factors.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
    // SDL takes the row length in bytes, not pixels. On failure the half-made texture is freed as
    // its owner goes out of scope.
    if (SDL_UpdateTexture(texture.get(), nullptr, pixels_.data(),
                          width_ * static_cast<int>(sizeof(Argb))) != 0) {
        return nullptr;
    }
    return texture;
}

}  // namespace platform
