// SPDX-License-Identifier: GPL-2.0-or-later
// Whether anyone manages the host's window: without a window manager on X11, nobody acts on a
// full-screen request or puts a window's size and place back.
#pragma once

#include "platform/Gamepads.h"

struct SDL_Window;

namespace platform {

// True on X11 when a window manager announces itself (_NET_SUPPORTING_WM_CHECK on the root
// window), and always elsewhere (Wayland compositors manage every window).
bool WindowIsManaged(SDL_Window* window);

// The keyboard's own repeat (delay and rate) on X11, for the gamepad's held directions to
// repeat alike; X's defaults elsewhere.
Gamepads::Repeat KeyboardRepeat(SDL_Window* window);

}  // namespace platform
