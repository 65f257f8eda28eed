// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/WindowPlace.h"

#include <SDL.h>

#include <vector>

#include "platform/Scaling.h"
#include "platform/StateFile.h"

namespace platform {

// Settles the window's scale first and its position second, because the position check needs the
// final size. The remembered corner also picks the display whose usable area limits the scale. The
// window is centred unless enough of it would show at the remembered place.
WindowPlace PlaceWindow(const HostOptions& options) {
    WindowPlace place;
    place.x = place.y = SDL_WINDOWPOS_CENTERED;
    int display = 0;
    if (options.windowPosition) {
        const SDL_Point corner{options.windowPosition->first, options.windowPosition->second};
        // A negative index means no display was found for the point; the first one is used then.
        display = std::max(0, SDL_GetPointDisplayIndex(&corner));
    }
    SDL_Rect usable{};
    const bool known = SDL_GetDisplayUsableBounds(display, &usable) == 0;
    const int most = known ? LargestWindowScale(usable.w, usable.h) : 16;
    if (options.scale == 0) {
        // Scale 0 asks for the largest that fits, which can't be worked out without the display's
        // size.
        place.scale = known ? most : 2;
    } else if (options.scale > most) {
        place.scale = most;
        place.note = "scale " + std::to_string(options.scale) + " does not fit the display (" +
                     std::to_string(usable.w) + " x " + std::to_string(usable.h) +
                     " usable); scale " + std::to_string(most) + " instead";
    } else {
        place.scale = options.scale;
    }
    if (options.windowPosition) {
        std::vector<ScreenRect> displays;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect bounds{};
            if (SDL_GetDisplayBounds(i, &bounds) == 0) {
                displays.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
            }
        }
        const auto [x, y] = *options.windowPosition;
        // At scale 2 the rectangle tested is 1280 x 960; if it fails, the centred position set
        // above stands.
        if (PlaceIsOnADisplay({x, y, 640 * place.scale, 480 * place.scale}, displays)) {
            place.x = x;
            place.y = y;
        }
    }
    return place;
}

}  // namespace platform
