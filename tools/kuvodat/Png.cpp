// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace kuvodat {
namespace {

// libpng reports its errors by long jump, so everything here is plain data: no destructor may be
// skipped on the way out.
bool Encode(std::FILE* file, png_bytep* rows, png_uint_32 width, png_uint_32 height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in a call below jumps back here with setjmp returning non-zero, so this one
    // branch frees both structs. Neither pointer is reassigned between here and the closing
    // destroy call, so both still hold good values after a jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Opening with "wb" empties an existing file before anything is encoded, so a failed encode leaves
// a truncated file behind. The handle is owned here, outside Encode, and closes on both outcomes.
bool WritePng(const std::string& path, const RgbImage& image) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                               &std::fclose);
    if (!file) return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    const std::size_t stride = static_cast<std::size_t>(image.width) * 3;
    // Rows are taken as packed, width * 3 bytes without padding.
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(image.rgb.data() + y * stride);
    return Encode(file.get(), rows.data(), static_cast<png_uint_32>(image.width),
                  static_cast<png_uint_32>(image.height));
}

}  // namespace kuvodat
