// SPDX-License-Identifier: GPL-2.0-or-later
// Where the window opens and how large: the scale asked for, lowered to what the display's
// usable area holds, and the place remembered from the last run when it is still on a display.
#pragma once

#include <string>

#include "platform/HostOptions.h"

namespace platform {

struct WindowPlace {
    int x = 0;  // SDL_WINDOWPOS_CENTERED unless a place is restored
    int y = 0;
    int scale = 1;
    std::string note;  // what the player is told when the scale was lowered
};

// Needs SDL's video subsystem.
WindowPlace PlaceWindow(const HostOptions& options);

}  // namespace platform
