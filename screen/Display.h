// SPDX-License-Identifier: GPL-2.0-or-later
// The VBE display mode 0x101, the banked copy of the picture to video memory, and the exit for
// errors found at start-up.
#pragma once

#include <cstdint>
#include <string_view>

// Display state; all zero at program start.
extern std::uint16_t WriteWindow;       // 0 window A, 1 window B
extern std::uint16_t GranularityShift;  // bank number << shift = window position
extern std::uint16_t CurrentBank;       // bank the write window shows, as PresentFrame left it

constexpr std::uint16_t GraphicsModeNumber = 0x0101;
constexpr std::uint8_t TextModeNumber = 3;

void SetGraphicsMode();
void SetTextMode();
void PresentFrame();

// Text mode, the message and a line end on standard output, exit code 1.
[[noreturn]] void FatalExit(std::string_view message);
constexpr int FatalExitCode = 1;
