// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SdlKeys.h"

#include <array>
#include <cctype>
#include <cstring>

#include "platform/InputMap.h"
#include "platform/KeyboardBuffer.h"

namespace platform {
namespace {

// Set-1 scan codes of the main block, indexed by the unshifted ASCII character.
struct MainKey {
    // What TranslateKey compares with the SDL keycode, so letters stand here in lower case.
    char plain;
    char shifted;
    std::uint8_t scan;
};
// The count must match the rows: a spare entry would be all zeros, and its plain 0 would match
// keycode 0.
constexpr std::array<MainKey, 47> MainKeys{{
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},
}};

// Keys the BIOS reports with ASCII 0 (the extended keys).
std::optional<std::uint8_t> ExtendedScan(SDL_Keycode sym) {
    // Only the keycode is seen here, not Num Lock, so the keypad digits listed act as navigation
    // keys and never type a digit.
    switch (sym) {
        case SDLK_UP:
        case SDLK_KP_8:
            return scan::Up;
        case SDLK_DOWN:
        case SDLK_KP_2:
            return scan::Down;
        case SDLK_LEFT:
        case SDLK_KP_4:
            return scan::Left;
        case SDLK_RIGHT:
        case SDLK_KP_6:
            return scan::Right;
        case SDLK_HOME:
        case SDLK_KP_7:
            return scan::Home;
        case SDLK_END:
        case SDLK_KP_1:
            return scan::End;
        case SDLK_PAGEUP:
        case SDLK_KP_9:
            return scan::PageUp;
        case SDLK_PAGEDOWN:
        case SDLK_KP_3:
            return scan::PageDown;
        case SDLK_INSERT:
        case SDLK_KP_0:
            return scan::Insert;
        case SDLK_DELETE:
        case SDLK_KP_PERIOD:
            return scan::Delete;
        case SDLK_F11:
            return scan::F11;
        case SDLK_F12:
            return scan::F12;
        default:
            break;
    }
    // F1 to F10 run in sequence in both numberings, so F3 becomes scan::F1 + 2. F11 and F12 are
    // outside this run and have their own cases above.
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        return static_cast<std::uint8_t>(scan::F1 + (sym - SDLK_F1));
    }
    return std::nullopt;
}

}  // namespace

// Tries the extended keys first, then the keys with one fixed ASCII code, then the main block's
// table, where the modifiers count. A key found in none of them gives nullopt.
std::optional<Keystroke> TranslateKey(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const bool alt = (key.mod & KMOD_ALT) != 0;

    // Returns before any modifier is looked at, so Shift+F1 gives the same keystroke as F1.
    if (auto s = ExtendedScan(sym)) return Keystroke{0, *s};
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Keystroke{13, scan::Enter};
        case SDLK_ESCAPE:
            return Keystroke{27, scan::Esc};
        case SDLK_SPACE:
            return Keystroke{32, scan::Space};
        case SDLK_BACKSPACE:
            return Keystroke{8, scan::Backspace};
        case SDLK_TAB:
            return Keystroke{9, scan::Tab};
        default:
            break;
    }
    // SDL keycodes for keys without a character lie far above 127. Past this check the cast to
    // char loses nothing.
    if (sym < 0 || sym > 127) return std::nullopt;
    const char plain = static_cast<char>(sym);
    for (const MainKey& k : MainKeys) {
        if (k.plain != plain) continue;
        // Tested before Ctrl, so Ctrl+Alt+A also comes out with ASCII 0.
        if (alt) return Keystroke{0, k.scan};  // Alt combinations are extended keys
        // Ctrl turns letters into control codes 1 to 26: Ctrl+C is 'c' - 'a' + 1 = 3. With other
        // keys Ctrl is ignored, and Ctrl+1 still gives '1'.
        if (ctrl && std::isalpha(static_cast<unsigned char>(plain))) {
            return Keystroke{static_cast<std::uint8_t>(plain - 'a' + 1), k.scan};
        }
        // Caps Lock counts for letters only: with it on, '1' stays '1'.
        const bool caps =
            (key.mod & KMOD_CAPS) != 0 && std::isalpha(static_cast<unsigned char>(plain));
        // Shift and Caps Lock cancel out on a letter: both together give 'a', either alone gives
        // 'A'.
        const char c = (shift != caps) ? k.shifted : k.plain;
        return Keystroke{static_cast<std::uint8_t>(c), k.scan};
    }
    return std::nullopt;
}

// Each KMOD mask covers the left and right key, so either side gives the same chord. Caps Lock and
// Num Lock are dropped, so a lock left on does not change the result.
std::uint8_t ChordModifiers(Uint16 mod) {
    std::uint8_t modifiers = 0;
    if ((mod & KMOD_CTRL) != 0) modifiers |= ModCtrl;
    if ((mod & KMOD_ALT) != 0) modifiers |= ModAlt;
    if ((mod & KMOD_SHIFT) != 0) modifiers |= ModShift;
    return modifiers;
}

}  // namespace platform
