// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "common/Utf8Path.h"

namespace png {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Writes palette and RGB pictures as PNG files and reads PNG files back, with libpng doing the
// coding. Both Write overloads check the picture, build an array of row pointers into its pixels
// and pass that through Encode to Finish, which closes the file and removes it on failure. Read
// opens the file twice and runs DecodePass each time, first for the stored palette indices and
// then for RGBA. The caller of Encode or DecodePass owns the error text and the buffers, so they
// outlive the long jump by which libpng reports an error.
struct ErrorText {
    char text[256] = {};
};

// libpng requires that an error handler never return, so this one keeps the message, cut to 255
// characters, and jumps to the setjmp in Encode or DecodePass. That setjmp must therefore have run
// before any libpng call that can fail.
void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    if (error != nullptr) std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}
// An empty handler rather than a null one, for which libpng would use its own and print to stderr.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports its errors by long jump, so the parts between setjmp and the end hold only plain
// data: no destructor may be skipped on the way out.
bool Encode(std::FILE* file, ErrorText& error, png_uint_32 width, png_uint_32 height,
            int colourType, const png_color* palette, int paletteSize, const png_byte* alpha,
            int alphaSize, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, &OnError, &OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp gives 0 when first called and 1 when OnError jumps back, so a failed allocation and
    // any later libpng error share this clean-up. `png` and `info` are set before it and not
    // changed until they are destroyed, so their values still hold after the jump.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and the alphas must be set before png_write_info, which writes their chunks
    // ahead of the pixels. RGB pictures pass null for both.
    if (palette != nullptr) png_set_PLTE(png, info, palette, paletteSize);
    if (alpha != nullptr) png_set_tRNS(png, info, alpha, alphaSize, nullptr);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Takes over the open file. release() stops the File's own deleter from closing it a second time,
// and the close comes before the removal because Windows does not normally delete an open file. A
// failed close counts as a failed write, since buffered bytes may reach the disk only then; in
// that case there may be no libpng text to add.
std::string Finish(const std::string& path, File& file, bool encoded, const ErrorText& error) {
    const bool closed = std::fclose(file.release()) == 0;
    if (encoded && closed) return {};
    std::error_code ignored;
    std::filesystem::remove(utf8::ToPath(path), ignored);
    return path + ": cannot write the picture" +
           (error.text[0] ? std::string(": ") + error.text : "");
}

// Both Write functions call this before they open the target, because "wb" empties an existing
// file at once. The byte count must match exactly, as the row pointers are worked out from width
// and height alone: 320 by 200 in RGB needs 192,000 bytes, and a shorter buffer would be read past
// its end.
std::string CheckSize(const std::string& path, int width, int height, std::size_t bytes,
                      std::size_t perPixel) {
    if (width <= 0 || height <= 0)
        return path + ": a picture needs a width and a height of at least 1";
    if (bytes != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * perPixel)
        return path + ": the picture's pixels do not match its size";
    return {};
}

}  // namespace

std::string Write(const std::string& path, const IndexedPicture& picture) {
    if (auto fault = CheckSize(path, picture.width, picture.height, picture.pixels.size(), 1);
        !fault.empty())
        return fault;
    if (picture.palette.empty() || picture.palette.size() > 256)
        return path + ": a palette picture needs 1 to 256 colours";
    File file(utf8::Open(path, "wb"), &std::fclose);
    if (!file) return path + ": " + std::strerror(errno);

    std::vector<png_color> palette(picture.palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]};
    // tRNS lists alphas from index 0 up to the last transparent one.
    std::vector<png_byte> alpha;
    // Transparent index 5 gives six alphas, five of 255 and a final 0; colours after the end of
    // the list count as opaque. An index outside the palette is ignored and no tRNS is written.
    if (picture.transparentIndex && *picture.transparentIndex < palette.size()) {
        alpha.assign(*picture.transparentIndex + 1u, 255);
        alpha.back() = 0;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    // libpng's row type is not const, but writing leaves the rows unchanged, so the cast lets it
    // read the caller's pixels without a copy.
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(picture.pixels.data() +
                                        y * static_cast<std::size_t>(picture.width));
    ErrorText error;
    const bool encoded =
        Encode(file.get(), error, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), PNG_COLOR_TYPE_PALETTE, palette.data(),
               static_cast<int>(palette.size()), alpha.empty() ? nullptr : alpha.data(),
               static_cast<int>(alpha.size()), rows.data());
    return Finish(path, file, encoded, error);
}

std::string Write(const std::string& path, const RgbPicture& picture) {
    if (auto fault = CheckSize(path, picture.width, picture.height, picture.rgb.size(), 3);
        !fault.empty())
        return fault;
    File file(utf8::Open(path, "wb"), &std::fclose);
    if (!file) return path + ": " + std::strerror(errno);
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(picture.rgb.data() + y * stride);
    ErrorText error;
    const bool encoded = Encode(file.get(), error, static_cast<png_uint_32>(picture.width),
                                static_cast<png_uint_32>(picture.height), PNG_COLOR_TYPE_RGB,
                                nullptr, 0, nullptr, 0, rows.data());
    return Finish(path, file, encoded, error);
}

namespace {

// Reads the file twice over in one pass: the palette form as stored (when it has one) and the
// RGBA form that libpng's transformations give. Plain data only between setjmp and the end.
struct Decoded {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colourType = 0;
    int bitDepth = 0;
};

// Must run after the caller's setjmp: a damaged header leaves through OnError's jump and never
// reaches the return.
bool DecodeHeader(png_structp png, png_infop info, Decoded& out) {
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.colourType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    return true;
}

// One pass over the file. Pass 0 reads the stored palette indices (palette files only; `skip`
// is set for others); pass 1 the RGBA form. Results go out through references, so no local of
// this frame changes after setjmp.
bool DecodePass(std::FILE* file, ErrorText& error, int pass, Decoded& header, ReadPicture& result,
                std::vector<std::uint8_t>& raw, std::vector<png_bytep>& rows, bool& skip) {
    // Large enough for any picture this program deals in; a header claiming more is refused
    // before any memory is taken for it.
    constexpr png_uint_32 MaxSide = 16'384;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, &OnError, &OnWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_init_io(png, file);
    // Read has already taken the 8 signature bytes from the stream, so libpng must be told not to
    // expect them.
    png_set_sig_bytes(png, 8);
    // Has to be set before DecodeHeader, as the limits are applied when the header is read.
    png_set_user_limits(png, MaxSide, MaxSide);
    DecodeHeader(png, info, header);
    if (pass == 0) {
        // Not an error: the return is true with `skip` set, and Read goes on to pass 1 without
        // marking the picture as indexed.
        if (header.colourType != PNG_COLOR_TYPE_PALETTE) {
            skip = true;
            png_destroy_read_struct(&png, &info, nullptr);
            return true;
        }
        png_set_packing(png);  // 1, 2 and 4-bit indices to one byte each
        png_colorp palette = nullptr;
        int count = 0;
        // The pointer leads into memory that libpng frees along with `info`, so the colours are
        // copied out here.
        png_get_PLTE(png, info, &palette, &count);
        result.palette.resize(static_cast<std::size_t>(count));
        // Starts every colour as opaque because tRNS may be absent or shorter than the palette:
        // with 16 colours and 3 alphas, colours 3 to 15 keep 255.
        result.paletteAlpha.assign(static_cast<std::size_t>(count), 255);
        for (int i = 0; i < count; ++i)
            result.palette[static_cast<std::size_t>(i)] = {palette[i].red, palette[i].green,
                                                           palette[i].blue};
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0)
            for (int i = 0; i < alphaCount && i < count; ++i)
                result.paletteAlpha[static_cast<std::size_t>(i)] = alpha[i];
    } else {
        // Together these four steps bring every kind of PNG to 8-bit RGBA. Expanding turns palette
        // colours into RGB, small grey depths into 8 bits and tRNS into an alpha channel; 16-bit
        // samples are cut to 8; grey becomes RGB; and opaque alpha is added where there is still
        // none.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    // With this on, png_read_image goes over the rows as often as an interlaced file needs and
    // leaves complete ones.
    png_set_interlace_handling(png);
    // Comes after all the transformations and before the row size is asked for, so that the stride
    // is that of the converted rows: 100 pixels take 100 bytes in pass 0 and 400 in pass 1.
    png_read_update_info(png, info);
    const std::size_t stride = png_get_rowbytes(png, info);
    raw.assign(stride * header.height, 0);
    rows.resize(header.height);
    // The pointers lead into `raw`, which must not be resized from here until the image is read.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = raw.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

std::string Read(const std::string& path, ReadPicture& picture) {
    picture = {};
    std::error_code code;
    if (!std::filesystem::is_regular_file(utf8::ToPath(path), code)) return path + ": no such file";
    ReadPicture result;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> raw;
    for (int pass = 0; pass < 2; ++pass) {
        // libpng reads the stream forwards only, so each pass opens the file afresh and checks the
        // signature again.
        File file(utf8::Open(path, "rb"), &std::fclose);
        if (!file) return path + ": " + std::strerror(errno);
        png_byte signature[8] = {};
        if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0)
            return path + ": not a PNG file";
        ErrorText error;
        Decoded header;
        bool skip = false;
        if (!DecodePass(file.get(), error, pass, header, result, raw, rows, skip)) {
            const bool tooLarge = std::strstr(error.text, "too large") != nullptr ||
                                  std::strstr(error.text, "exceeds") != nullptr;
            if (tooLarge) return path + ": the picture is too large";
            return path + ": not a readable PNG file" +
                   (error.text[0] ? std::string(" (") + error.text + ")" : std::string());
        }
        result.width = static_cast<int>(header.width);
        result.height = static_cast<int>(header.height);
        if (pass == 0 && !skip) {
            result.indexed = true;
            result.indices = raw;
            // Stored indices can exceed the palette, as a 2-bit pixel may say 3 where only three
            // colours (0 to 2) are defined. Refusing such a file lets callers look up any index
            // without a check.
            for (auto index : result.indices)
                if (index >= result.palette.size())
                    return path + ": a pixel uses a colour past the end of the palette";
        } else if (pass == 1) {
            result.rgba = raw;
        }
    }
    // Reached only when both passes succeed; every earlier return leaves the caller's picture as
    // emptied at the start.
    picture = std::move(result);
    return {};
}

}  // namespace png
