// SPDX-License-Identifier: GPL-2.0-or-later
// The BIOS keyboard buffer: keystrokes (ASCII code, scan code) in arrival order. Like the
// BIOS's own ring it holds 15; a keystroke that finds it full is lost.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/Platform.h"

namespace platform {

class KeyboardBuffer {
  public:
    static constexpr std::size_t Capacity = 15;

    bool Push(Keystroke key);  // false when the buffer was full
    std::optional<Keystroke> Peek() const;
    std::optional<Keystroke> Pop();
    std::size_t Size() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::deque<Keystroke> keys_;
};

// PC scan codes (set 1) of the keys the hosts translate.
namespace scan {
constexpr std::uint8_t Esc = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C, Space = 0x39;
constexpr std::uint8_t F1 = 0x3B, F10 = 0x44, F11 = 0x57, F12 = 0x58;
constexpr std::uint8_t Home = 0x47, Up = 0x48, PageUp = 0x49, Left = 0x4B, Right = 0x4D;
constexpr std::uint8_t End = 0x4F, Down = 0x50, PageDown = 0x51, Insert = 0x52, Delete = 0x53;
}  // namespace scan

}  // namespace platform
