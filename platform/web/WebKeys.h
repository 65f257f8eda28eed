// SPDX-License-Identifier: GPL-2.0-or-later
// Translation of browser key presses into BIOS keystrokes (ASCII code and PC scan code). The
// key is named by its KeyboardEvent.code, the position on a US keyboard, as a scan code is.
#pragma once

#include <optional>
#include <string_view>

#include "platform/Platform.h"

namespace platform {

struct WebKeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
};

std::optional<Keystroke> TranslateWebKey(std::string_view code, WebKeyModifiers modifiers);

}  // namespace platform
