// SPDX-License-Identifier: GPL-2.0-or-later
// A small picture of palette indices, the working surface of every painter in this tool.
#pragma once

#include <cstdint>
#include <vector>

namespace kuvodat {

constexpr std::uint8_t Transparent = 255;

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    IndexedImage() = default;
    IndexedImage(int w, int h, std::uint8_t fill = Transparent)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t At(int x, int y) const {
        return Contains(x, y) ? pixels[static_cast<std::size_t>(y * width + x)] : Transparent;
    }
    void Set(int x, int y, std::uint8_t colour) {
        if (Contains(x, y)) pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
};

}  // namespace kuvodat

namespace kuvodat {

// A true-colour picture for the PNG previews, 3 bytes a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    RgbImage() = default;
    RgbImage(int w, int h)
        : width(w),
          height(h),
          rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0) {}

    void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)) *
                       3;
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
};

}  // namespace kuvodat
