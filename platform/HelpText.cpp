// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HelpText.h"

#include <array>

namespace platform::help {
namespace {

// Holds the help's wording as constexpr tables and hands each one out as a read-only span. The
// arrays and the literals behind them have static storage, so a caller may keep a span for as long
// as the program runs, and nothing is copied. No row is filtered or looked up here: the `where`
// tag and the action names are data for the caller to act on. The gloss has two levels, with
// Sections pointing at the row arrays above it, so those have to be declared first.
constexpr std::array GameKeyLines{
    KeyLine{"arrows", "walk; the other two follow"},
    KeyLine{"Esc, Space", "open the command menu"},
    KeyLine{"Up, Down", "move the menu's highlight"},
    KeyLine{"Enter", "choose the highlighted line"},
    KeyLine{"Esc", "close the menu"},
    KeyLine{"any key", "close the about box"},
};

// The last field must spell the names of the Actions table in InputMap.cpp exactly; being plain
// text, it is not checked by the compiler. A row for two actions lists them in the order its
// description does.
constexpr std::array HostKeyLines{
    KeyLine{"F1", "this help", Where::Both, "help"},
    KeyLine{"Alt+Enter", "full screen and back", Where::Both, "fullscreen"},
    KeyLine{"Ctrl+F5", "save the picture (PNG)", Where::Both, "screenshot"},
    KeyLine{"Ctrl+F6", "sound capture (WAV)", Where::Desktop, "sound-capture"},
    KeyLine{"Ctrl+F7, Ctrl+Alt+F7", "FM capture (DRO)", Where::Desktop, "fm-capture"},
    KeyLine{"Ctrl+F8", "mute", Where::Desktop, "mute"},
    KeyLine{"Ctrl+- Ctrl+=", "volume down, up", Where::Desktop, "volume-down volume-up"},
    KeyLine{"Ctrl+F11 Ctrl+F12", "window smaller, larger", Where::Desktop, "scale-down scale-up"},
    KeyLine{"Pause", "pause the whole PC", Where::Desktop, "pause"},
};

constexpr std::array GamepadLines{
    KeyLine{"D-pad, left stick", "arrows"},
    KeyLine{"A", "Enter"},
    KeyLine{"B", "Esc"},
    KeyLine{"Start", "Space"},
    KeyLine{"Back", "this help"},
};

constexpr std::array MenuLines{
    GlossLine{" 이 게임은 뭘까 ", "What is this game? (about box)"},
    GlossLine{" 능력치를  보자 ", "Let's see the stats (status)"},
    GlossLine{" 옵션을  바꾸자 ", "Let's change options (dimmed)"},
    GlossLine{" 시점을  바꾼다 ", "Change the view (next character)"},
    GlossLine{" 게임을  끝낸다 ", "End the game (quit)"},
};

constexpr std::array StatusLines{
    GlossLine{"이    름 : ", "Name"},       GlossLine{"체    력 : ", "Health (HP)"},
    GlossLine{"마    력 : ", "Magic (MP)"}, GlossLine{"레    벨 : ", "Level"},
    GlossLine{"경 험 치 : ", "Experience"},
};

constexpr std::array AboutLines{
    GlossLine{"< 베사 모드 쿼터뷰 롤플레잉 스크롤 >", "VESA-mode quarter-view RPG scroller"},
    GlossLine{"  화살표: 이동  ESC: 메뉴 ", "arrows: move, ESC: menu"},
};

// A span keeps a pointer and a length, so arrays of 5, 5 and 2 rows fit one element type.
constexpr std::array Sections{
    GlossSection{"Command menu", MenuLines},
    GlossSection{"Status window", StatusLines},
    GlossSection{"About box", AboutLines},
};

}  // namespace

std::span<const KeyLine> GameKeys() {
    return GameKeyLines;
}
std::span<const KeyLine> HostKeys() {
    return HostKeyLines;
}
std::span<const KeyLine> GamepadButtons() {
    return GamepadLines;
}
std::span<const GlossSection> Gloss() {
    return Sections;
}

}  // namespace platform::help
