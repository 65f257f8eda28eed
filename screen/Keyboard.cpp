// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Keyboard.h"

#include "platform/Platform.h"

std::uint8_t PendingScanCode = 0;

bool KeyAvailable() {
    return platform::KeystrokeWaiting();
}

std::uint8_t ReadChar() {
    const std::uint8_t pending = PendingScanCode;
    PendingScanCode = 0;
    if (pending != 0) return pending;
    while (!platform::KeystrokeWaiting()) {
    }
    const platform::Keystroke key = platform::ReadKeystroke();
    if (key.ascii == 0) PendingScanCode = key.scanCode;
    return key.ascii;
}

KeyCode ReadKeyCode() {
    KeyCode k = ReadChar();
    if (k == 0) k = static_cast<KeyCode>(0x100 + ReadChar());
    // Only the first key acts; whatever was typed after it goes, both halves of extended keys.
    while (KeyAvailable()) {
        if (ReadChar() == 0) ReadChar();
    }
    return k;
}

std::int16_t Sign(std::int16_t value) {
    if (value > 0) return 1;
    if (value < 0) return -1;
    return 0;
}
