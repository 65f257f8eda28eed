// SPDX-License-Identifier: GPL-2.0-or-later
// Writes an 8-bit palette PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;                  // width * height palette indices
    std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue

    PaletteImage(int w, int h, std::uint8_t fill)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}
    void Set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = colour;
        }
    }
};

// Throws std::runtime_error when the file cannot be written.
void WritePng(const std::string& path, const PaletteImage& image);
