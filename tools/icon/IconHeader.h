// SPDX-License-Identifier: GPL-2.0-or-later
// The window icon as a C++ header, so the game carries it without reading a file at run time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon {

// A header defining platform::window_icon::Width, Height and Rgba (8-bit RGBA, row by row).
std::string WindowIconHeader(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace icon
