// SPDX-License-Identifier: GPL-2.0-or-later
// kuvoicon OUTDIR HEADER SIZE...: paints the application icons at the given sizes, as
// OUTDIR/<size>x<size>/kuvo.png, and the 32 x 32 window icon as a C++ header.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/Png.h"
#include "common/Version.h"
#include "tools/icon/IconArt.h"
#include "tools/icon/IconHeader.h"
#include "tools/kuvodat/CharacterArt.h"
#include "tools/kuvodat/Palette.h"

namespace {

// Reads the command line, then paints one sprite at every size asked for. Paint builds the palette
// and sprite once, writes one PNG per size and, last of all, the window icon's header. It stops at
// the first failed write, leaving the icons already written in place. The exit code is 0 for
// success, 1 when painting or writing fails and 2 for a bad command line.
constexpr int WindowIconSize = 32;

// The picture stays indexed: pixels are copied unchanged, which works because the palette is
// copied whole and in order, with its 6-bit channels widened to 8.
png::IndexedPicture ToPicture(const kuvodat::IndexedImage& image, const kuvodat::Palette& palette) {
    png::IndexedPicture picture;
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels = image.pixels;
    for (const kuvodat::Rgb6& c : palette)
        picture.palette.push_back(
            {png::Expand6To8(c.r), png::Expand6To8(c.g), png::Expand6To8(c.b)});
    picture.transparentIndex = kuvodat::Transparent;
    return picture;
}

int Paint(const std::filesystem::path& outDir, const std::filesystem::path& header,
          const std::vector<int>& sizes) {
    const kuvodat::Palette palette = kuvodat::BuildPalette();
    const kuvodat::IndexedImage sprite = kuvodat::PaintCharacter(icon::IconFrame);
    for (const int size : sizes) {
        const kuvodat::IndexedImage image = icon::PaintIcon(sprite, size);
        const std::filesystem::path dir =
            outDir / (std::to_string(size) + "x" + std::to_string(size));
        // Passing an error code keeps create_directories from throwing. If the folder is still
        // missing afterwards, the write below fails and its message is the one printed.
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        const std::string message =
            png::Write((dir / "kuvo.png").string(), ToPicture(image, palette));
        // An empty message means the file was written.
        if (!message.empty()) {
            std::fprintf(stderr, "kuvoicon: %s\n", message.c_str());
            return 1;
        }
    }
    // Painted apart from the loop, so the header is made even when 32 is not among the sizes.
    const kuvodat::IndexedImage window = icon::PaintIcon(sprite, WindowIconSize);
    const std::string text =
        icon::WindowIconHeader(window.width, window.height, icon::ToRgba(window, palette));
    // Written whole or not at all, so a failed build never leaves half a header to compile.
    if (const std::string message = files::WriteWholeFile(header.string(), text);
        !message.empty()) {
        std::fprintf(stderr, "kuvoicon: %s\n", message.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Paints the application icons and the window icon from the party leader's sprite."};
    app.name("kuvoicon");
    app.set_version_flag("--version",
                         std::string("kuvoicon ") + kuvo::Version + " " + kuvo::GitDescription);
    // Arguments without a dash are matched in the order the options are added here: folder,
    // header, then all the rest as sizes.
    std::string outDir;
    std::string header;
    app.add_option("OUTDIR", outDir, "folder for <size>x<size>/kuvo.png")->required();
    app.add_option("HEADER", header, "C++ header to write the 32 x 32 window icon to")->required();
    std::vector<int> sizes;
    // The lower limit matters to LayoutFor, which would divide by zero for a size of 0.
    app.add_option("SIZE", sizes, "icon sizes in pixels")->required()->check(CLI::Range(1, 1024));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with 0; a bad command line gives 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Kept apart from the parsing above, so an exception while painting gives 1 and not 2.
    try {
        return Paint(outDir, header, sizes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kuvoicon: %s\n", e.what());
        return 1;
    }
}
