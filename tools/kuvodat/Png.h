// SPDX-License-Identifier: GPL-2.0-or-later
// Writes an RGB picture as a PNG file.
#pragma once

#include <string>

#include "tools/kuvodat/Image.h"

namespace kuvodat {

// False when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image);

}  // namespace kuvodat
