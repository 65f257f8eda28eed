// SPDX-License-Identifier: GPL-2.0-or-later
#include <windows.h>

#include <chrono>

#include "platform/WindowManager.h"

namespace platform {

// Windows always has its window manager: full screen is always the desktop's own.
bool WindowIsManaged(SDL_Window*) {
    return true;
}

// The keyboard's repeat from the control panel: a delay of 0 to 3 (250 ms to 1 s) and a speed
// of 0 to 31 (about 2.5 to 30 repeats a second).
Gamepads::Repeat KeyboardRepeat(SDL_Window*) {
    Gamepads::Repeat repeat;
    int delay = 0;
    DWORD speed = 0;
    if (::SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0) && delay >= 0 && delay <= 3) {
        repeat.delay = std::chrono::milliseconds(250 * (delay + 1));
    }
    if (::SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0) && speed <= 31) {
        const double perSecond = 2.5 + (30.0 - 2.5) * speed / 31.0;
        repeat.interval = std::chrono::milliseconds(static_cast<int>(1000.0 / perSecond));
    }
    return repeat;
}

}  // namespace platform
