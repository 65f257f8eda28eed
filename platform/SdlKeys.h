// SPDX-License-Identifier: GPL-2.0-or-later
// Translation of desktop key presses into BIOS keystrokes (ASCII code and PC scan code).
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/Platform.h"

namespace platform {

std::optional<Keystroke> TranslateKey(const SDL_Keysym& key);

// SDL's modifier state as the input map's chord modifiers (ModCtrl, ModAlt, ModShift).
std::uint8_t ChordModifiers(Uint16 mod);

}  // namespace platform
