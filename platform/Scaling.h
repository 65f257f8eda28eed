// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 480 picture goes in a window or screen of a given size.
#pragma once

#include "platform/HostOptions.h"

namespace platform {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PictureRect&) const = default;
};

// Integer: the largest whole multiple of 640 x 480 that fits, centred, so every picture pixel
// is a square of the same size (1920 x 1080 shows 2x, with black around). An output smaller
// than 640 x 480 gets the picture shrunk to fit instead. Fit: as large as fits at 4:3.
PictureRect PlacePicture(int outputWidth, int outputHeight, Scaling scaling);

// The largest whole scale whose window fits a display's usable area with room for a title bar
// (at least 1).
int LargestWindowScale(int usableWidth, int usableHeight);

}  // namespace platform
