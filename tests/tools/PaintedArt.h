// SPDX-License-Identifier: GPL-2.0-or-later
// The art as the build paints it, painted once for every test of a test program.
#pragma once

#include <cstdint>

#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Palette.h"

namespace kuvodat {

inline const Artwork& Art() {
    static const Artwork art = PaintArtwork();
    return art;
}

inline bool InRamp(std::uint8_t colour, Ramp ramp) {
    return colour >= ramp.first && colour < ramp.first + ramp.count;
}

}  // namespace kuvodat
