// SPDX-License-Identifier: GPL-2.0-or-later
// Keys as 16-bit codes over the BIOS keyboard services.
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;
constexpr KeyCode KeyEnter = 13;
constexpr KeyCode KeyEsc = 27;
constexpr KeyCode KeySpace = 32;
constexpr KeyCode KeyUp = 0x100 + 0x48;     // 328
constexpr KeyCode KeyLeft = 0x100 + 0x4B;   // 331
constexpr KeyCode KeyRight = 0x100 + 0x4D;  // 333
constexpr KeyCode KeyDown = 0x100 + 0x50;   // 336

// Scan code of an extended key whose first half (0) ReadChar has already returned; 0 if none.
extern std::uint8_t PendingScanCode;

bool KeyAvailable();
std::uint8_t ReadChar();
KeyCode ReadKeyCode();
std::int16_t Sign(std::int16_t value);
