// SPDX-License-Identifier: GPL-2.0-or-later
// Scratch folders of unpacked graphics for the tests of the sprite round trip.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/Png.h"
#include "tools/kuvodat/Unpack.h"

namespace spritefolder {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The KUVO.DAT that the build painted.
inline const std::vector<std::uint8_t>& BuiltFile() {
    static const std::vector<std::uint8_t> bytes = ReadBytes(KUVO_RUN_DIR "/KUVO.DAT");
    return bytes;
}

// An empty folder of that name in the test's working directory, as an absolute path.
inline fs::path Scratch(const std::string& name) {
    const fs::path folder = fs::absolute(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// `bytes` written as in.dat in a scratch folder and unpacked into its "pictures" folder.
inline fs::path Unpacked(const std::string& name, const std::vector<std::uint8_t>& bytes,
                         kuvodat::UnpackResult* result = nullptr) {
    const fs::path folder = Scratch(name);
    WriteBytes(folder / "in.dat", bytes);
    const kuvodat::UnpackResult unpacked = kuvodat::Unpack(folder / "in.dat", folder / "pictures");
    EXPECT_EQ(unpacked.fault, "");
    if (result != nullptr) *result = unpacked;
    return folder / "pictures";
}

inline png::ReadPicture ReadPng(const fs::path& path) {
    png::ReadPicture picture;
    EXPECT_EQ(png::Read(path.string(), picture), "");
    return picture;
}

// The RGBA picture without its alpha: transparent pixels take the colour `background`.
inline png::RgbPicture Flattened(const png::ReadPicture& picture, png::Rgb background) {
    png::RgbPicture rgb{picture.width, picture.height, {}};
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4)
        for (std::size_t c = 0; c < 3; ++c)
            rgb.rgb.push_back(picture.rgba[at + 3] == 0 ? background[c] : picture.rgba[at + c]);
    return rgb;
}

// A PNG of 8-bit RGBA (colour type 6) put together by hand, so that a test can make files that
// the program's own writer never makes: with an alpha channel, or with a size of zero.
std::vector<std::uint8_t> RgbaPng(std::uint32_t width, std::uint32_t height,
                                  const std::vector<std::uint8_t>& rgba);

}  // namespace spritefolder
