// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/WebKeys.h"

#include <array>
#include <cstdint>

#include "platform/KeyboardBuffer.h"

namespace platform {
namespace {

// Turns a browser key name and the modifier state into an ASCII and scan code pair by searching
// three constant tables in turn, where the first match decides. Keys of the first two tables give
// the same pair whatever modifiers are held; for the main block, Alt, Ctrl, Shift and Caps Lock
// choose the ASCII half while the scan code stays the key's own. A name found in no table gives an
// empty result, and nothing is remembered between calls.
struct NamedScan {
    std::string_view code;
    std::uint8_t scan;
};

// Keys the BIOS reports with ASCII 0. The keypad's digits act as the keys printed under them.
constexpr std::array<NamedScan, 32> ExtendedKeys{{
    {"ArrowUp", scan::Up},
    {"Numpad8", scan::Up},
    {"ArrowDown", scan::Down},
    {"Numpad2", scan::Down},
    {"ArrowLeft", scan::Left},
    {"Numpad4", scan::Left},
    {"ArrowRight", scan::Right},
    {"Numpad6", scan::Right},
    {"Home", scan::Home},
    {"Numpad7", scan::Home},
    {"End", scan::End},
    {"Numpad1", scan::End},
    {"PageUp", scan::PageUp},
    {"Numpad9", scan::PageUp},
    {"PageDown", scan::PageDown},
    {"Numpad3", scan::PageDown},
    {"Insert", scan::Insert},
    {"Numpad0", scan::Insert},
    {"Delete", scan::Delete},
    {"NumpadDecimal", scan::Delete},
    {"F1", scan::F1},
    {"F2", scan::F1 + 1},
    {"F3", scan::F1 + 2},
    {"F4", scan::F1 + 3},
    {"F5", scan::F1 + 4},
    {"F6", scan::F1 + 5},
    {"F7", scan::F1 + 6},
    {"F8", scan::F1 + 7},
    {"F9", scan::F1 + 8},
    {"F10", scan::F10},
    {"F11", scan::F11},
    {"F12", scan::F12},
}};

struct ControlKey {
    std::string_view code;
    Keystroke stroke;
};
// Shift, Ctrl and Alt change nothing here: Shift+Tab still gives 9 with Tab's scan code.
constexpr std::array<ControlKey, 6> ControlKeys{{
    {"Enter", {13, scan::Enter}},
    {"NumpadEnter", {13, scan::Enter}},
    {"Escape", {27, scan::Esc}},
    {"Space", {32, scan::Space}},
    {"Backspace", {8, scan::Backspace}},
    {"Tab", {9, scan::Tab}},
}};

// The main block: the character a US keyboard types with and without Shift.
struct PrintingKey {
    std::string_view code;
    char plain;
    char shifted;
    std::uint8_t scan;
};
// Letters must stand in lower case in the plain column, since both the Ctrl arithmetic and the
// Caps Lock test start from it.
constexpr std::array<PrintingKey, 47> PrintingKeys{{
    {"Digit1", '1', '!', 0x02},      {"Digit2", '2', '@', 0x03},
    {"Digit3", '3', '#', 0x04},      {"Digit4", '4', '$', 0x05},
    {"Digit5", '5', '%', 0x06},      {"Digit6", '6', '^', 0x07},
    {"Digit7", '7', '&', 0x08},      {"Digit8", '8', '*', 0x09},
    {"Digit9", '9', '(', 0x0A},      {"Digit0", '0', ')', 0x0B},
    {"Minus", '-', '_', 0x0C},       {"Equal", '=', '+', 0x0D},
    {"KeyQ", 'q', 'Q', 0x10},        {"KeyW", 'w', 'W', 0x11},
    {"KeyE", 'e', 'E', 0x12},        {"KeyR", 'r', 'R', 0x13},
    {"KeyT", 't', 'T', 0x14},        {"KeyY", 'y', 'Y', 0x15},
    {"KeyU", 'u', 'U', 0x16},        {"KeyI", 'i', 'I', 0x17},
    {"KeyO", 'o', 'O', 0x18},        {"KeyP", 'p', 'P', 0x19},
    {"BracketLeft", '[', '{', 0x1A}, {"BracketRight", ']', '}', 0x1B},
    {"KeyA", 'a', 'A', 0x1E},        {"KeyS", 's', 'S', 0x1F},
    {"KeyD", 'd', 'D', 0x20},        {"KeyF", 'f', 'F', 0x21},
    {"KeyG", 'g', 'G', 0x22},        {"KeyH", 'h', 'H', 0x23},
    {"KeyJ", 'j', 'J', 0x24},        {"KeyK", 'k', 'K', 0x25},
    {"KeyL", 'l', 'L', 0x26},        {"Semicolon", ';', ':', 0x27},
    {"Quote", '\'', '"', 0x28},      {"Backquote", '`', '~', 0x29},
    {"Backslash", '\\', '|', 0x2B},  {"KeyZ", 'z', 'Z', 0x2C},
    {"KeyX", 'x', 'X', 0x2D},        {"KeyC", 'c', 'C', 0x2E},
    {"KeyV", 'v', 'V', 0x2F},        {"KeyB", 'b', 'B', 0x30},
    {"KeyN", 'n', 'N', 0x31},        {"KeyM", 'm', 'M', 0x32},
    {"Comma", ',', '<', 0x33},       {"Period", '.', '>', 0x34},
    {"Slash", '/', '?', 0x35},
}};

// Asked of the unshifted character, so lower case is enough. Digits and punctuation fail it, which
// keeps Ctrl and Caps Lock from altering them.
bool IsLetter(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace

std::optional<Keystroke> TranslateWebKey(std::string_view code, WebKeyModifiers modifiers) {
    for (const NamedScan& k : ExtendedKeys) {
        if (k.code == code) return Keystroke{0, k.scan};
    }
    for (const ControlKey& k : ControlKeys) {
        if (k.code == code) return k.stroke;
    }
    for (const PrintingKey& k : PrintingKeys) {
        if (k.code != code) continue;
        // Tested before Ctrl, so Ctrl+Alt+C gives ASCII 0 with scan code 0x2E, as Alt+C does.
        if (modifiers.alt) return Keystroke{0, k.scan};  // Alt combinations are extended keys
        if (modifiers.ctrl && IsLetter(k.plain)) {
            // Letters map to 1 to 26: for C, 'c' - 'a' + 1 is 3. Ctrl with a digit or punctuation
            // key falls through and types its usual character.
            return Keystroke{static_cast<std::uint8_t>(k.plain - 'a' + 1), k.scan};
        }
        const bool caps = modifiers.capsLock && IsLetter(k.plain);
        // Shift and Caps Lock cancel out on a letter: both on give 'a', either alone gives 'A'. On
        // the 1 key caps is false, so Shift alone decides between '1' and '!'.
        const char c = (modifiers.shift != caps) ? k.shifted : k.plain;
        return Keystroke{static_cast<std::uint8_t>(c), k.scan};
    }
    return std::nullopt;
}

}  // namespace platform
