// SPDX-License-Identifier: GPL-2.0-or-later
// The page's key presses as the BIOS reports them: what the game reads, and what a player
// typing with Shift, Caps Lock, Ctrl or Alt gets.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/KeyboardBuffer.h"
#include "platform/web/WebKeys.h"

namespace {

using platform::Keystroke;
using platform::TranslateWebKey;
using platform::WebKeyModifiers;
namespace scan = platform::scan;

struct KeyCase {
    std::string_view code;
    WebKeyModifiers modifiers;
    int ascii;  // -1: no keystroke at all
    int scanCode;
};

constexpr WebKeyModifiers None{};
constexpr WebKeyModifiers Shift{true, false, false, false};
constexpr WebKeyModifiers Ctrl{false, true, false, false};
constexpr WebKeyModifiers Alt{false, false, true, false};
constexpr WebKeyModifiers Caps{false, false, false, true};
constexpr WebKeyModifiers ShiftCaps{true, false, false, true};

constexpr KeyCase Cases[] = {
    // The keys the game reads: arrows as extended keys, on the keypad too.
    {"ArrowUp", None, 0, scan::Up},
    {"ArrowDown", None, 0, scan::Down},
    {"ArrowLeft", None, 0, scan::Left},
    {"ArrowRight", None, 0, scan::Right},
    {"Numpad8", None, 0, scan::Up},
    {"Numpad4", Shift, 0, scan::Left},
    {"Enter", None, 13, scan::Enter},
    {"NumpadEnter", None, 13, scan::Enter},
    {"Escape", None, 27, scan::Esc},
    {"Space", None, 32, scan::Space},
    // Other keys, for the "any key" of the about box.
    {"KeyA", None, 'a', 0x1E},
    {"KeyA", Shift, 'A', 0x1E},
    {"KeyA", Caps, 'A', 0x1E},
    {"KeyA", ShiftCaps, 'a', 0x1E},
    {"Digit1", Caps, '1', 0x02},  // Caps Lock shifts letters only
    {"Digit1", Shift, '!', 0x02},
    {"Quote", Shift, '"', 0x28},
    {"Slash", None, '/', 0x35},
    {"KeyC", Ctrl, 3, 0x2E},
    {"KeyX", Alt, 0, 0x2D},
    {"Digit5", Alt, 0, 0x06},
    {"F1", None, 0, scan::F1},
    {"F10", None, 0, scan::F10},
    {"F12", None, 0, scan::F12},
    {"Home", None, 0, scan::Home},
    {"NumpadDecimal", None, 0, scan::Delete},
    {"Backspace", None, 8, scan::Backspace},
    {"Tab", None, 9, scan::Tab},
    // Keys a PC keyboard of the time lacks, and modifiers on their own, give nothing.
    {"ShiftLeft", Shift, -1, 0},
    {"ControlLeft", Ctrl, -1, 0},
    {"MetaLeft", None, -1, 0},
    {"IntlRo", None, -1, 0},
    {"", None, -1, 0},
};

TEST(WebKeys, BrowserCodesBecomeBiosKeystrokes) {
    for (const KeyCase& c : Cases) {
        SCOPED_TRACE(std::string(c.code));
        const std::optional<Keystroke> stroke = TranslateWebKey(c.code, c.modifiers);
        if (c.ascii < 0) {
            EXPECT_FALSE(stroke.has_value());
            continue;
        }
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->ascii, c.ascii);
        EXPECT_EQ(stroke->scanCode, c.scanCode);
    }
}

}  // namespace
