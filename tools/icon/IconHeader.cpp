// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icon/IconHeader.h"

#include <cstdio>

namespace icon {

std::string WindowIconHeader(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string out =
        "// SPDX-License-Identifier: GPL-2.0-or-later\n"
        "// Made by the build (tools/icon) from the party leader's sprite; do not edit.\n"
        "#pragma once\n\n"
        "#include <cstdint>\n\n"
        "namespace platform::window_icon {\n\n";
    out += "inline constexpr int Width = " + std::to_string(width) + ";\n";
    out += "inline constexpr int Height = " + std::to_string(height) + ";\n";
    out += "// 8-bit RGBA, row by row; alpha 0 where the sprite is transparent.\n";
    out += "inline constexpr std::uint8_t Rgba[Width * Height * 4] = {\n";
    // One picture row a line.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "%u,", static_cast<unsigned>(rgba[i]));
        out += byte;
        out += (i + 1) % rowBytes == 0 ? "\n" : "";
    }
    out += "};\n\n}  // namespace platform::window_icon\n";
    return out;
}

}  // namespace icon
