// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Scaling.h"

#include <algorithm>

namespace platform {

// Fits the 640 x 480 picture into an output with whole-number arithmetic and centres it, and
// separately finds the largest window scale a desktop has room for.
PictureRect PlacePicture(int outputWidth, int outputHeight, Scaling scaling) {
    constexpr int W = 640;
    constexpr int H = 480;
    int width = 0;
    int height = 0;
    // The tighter side decides: 1920 x 1080 gives min(3, 2) = 2. Zero means not even one picture
    // fits, so Integer falls through to the fit below.
    const int whole = std::min(outputWidth / W, outputHeight / H);
    if (scaling == Scaling::Integer && whole >= 1) {
        width = W * whole;
        height = H * whole;
    } else if (outputWidth * H >= outputHeight * W) {
        // Wider than 4:3: the height decides.
        height = outputHeight;
        width = outputHeight * W / H;
    } else {
        width = outputWidth;
        height = outputWidth * H / W;
    }
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

int LargestWindowScale(int usableWidth, int usableHeight) {
    constexpr int TitleBar = 40;
    // A 1920 x 1040 area gives min(3, 1000 / 480) = 2.
    return std::max(1, std::min(usableWidth / 640, (usableHeight - TitleBar) / 480));
}

}  // namespace platform
