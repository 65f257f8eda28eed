// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/WindowManager.h"

namespace platform {

// Windows always has its window manager: full screen is always the desktop's own.
bool WindowIsManaged(SDL_Window*) {
    return true;
}

}  // namespace platform
