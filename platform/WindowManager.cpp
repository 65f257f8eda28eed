// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

// Asks the X server behind an SDL window about its surroundings: whether a window manager is
// present, and how fast the keyboard repeats. Both functions first get the native handle from SDL
// and fall back to a fixed answer when it is not an X11 window.
bool WindowIsManaged(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version to know the layout of info, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    Display* display = info.info.x11.display;
    // True means look up only: if the name was never interned on this server, no window manager
    // can have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    // A missing property still returns Success, with type None, so the status alone proves
    // nothing.
    const bool managed = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return managed;
}

Gamepads::Repeat KeyboardRepeat(SDL_Window* window) {
    Gamepads::Repeat repeat;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return repeat;
    }
    unsigned delayMs = 0;
    unsigned intervalMs = 0;
    // A failed query or a zero in either value keeps the defaults for both.
    if (XkbGetAutoRepeatRate(info.info.x11.display, XkbUseCoreKbd, &delayMs, &intervalMs) &&
        delayMs > 0 && intervalMs > 0) {
        repeat.delay = std::chrono::milliseconds(delayMs);
        repeat.interval = std::chrono::milliseconds(intervalMs);
    }
    return repeat;
}

}  // namespace platform
