// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HelpOverlay.h"

#include <SDL.h>

#include <algorithm>

#include "platform/HelpText.h"

namespace platform {
namespace {

constexpr int PageWidth = 640;
constexpr int PageHeight = 480;
constexpr Argb Backdrop = 0xE8000010;  // the game shows faintly through
constexpr Argb TitleInk = 0xFFFFFFFF;
constexpr Argb HeadingInk = 0xFFFFD060;
constexpr Argb KeyInk = 0xFF90C8FF;
constexpr Argb TextInk = 0xFFD8D8D8;
constexpr Argb KoreanInk = 0xFFFFFFFF;

constexpr int Column(int cell) {
    return cell * GlyphWidth;
}
constexpr int Row(int cell) {
    return cell * GlyphHeight;
}

// The line's keys as the player has them: the first key of each of its actions, so that a line
// stays short; the defaults without a key map.
std::string KeysShown(const help::KeyLine& line, const KeysOfAction& keysOf) {
    if (line.actions.empty() || !keysOf) return std::string(line.keys);
    std::string shown;
    std::string_view actions = line.actions;
    while (!actions.empty()) {
        const auto space = actions.find(' ');
        const std::string keys = keysOf(actions.substr(0, space));
        if (!keys.empty()) {
            if (!shown.empty()) shown += ' ';
            shown += keys.substr(0, keys.find(", "));
        }
        actions = space == std::string_view::npos ? "" : actions.substr(space + 1);
    }
    return shown.empty() ? "(no key)" : shown;
}

// A heading and its key lines from `row`; returns the row after them. Keys longer than their
// column push that line's text along.
int Keys(OsdCanvas& page, int column, int row, std::string_view heading,
         std::span<const help::KeyLine> lines, int keysWidth, const KeysOfAction& keysOf) {
    page.Text(Column(column), Row(row++), heading, HeadingInk);
    for (const help::KeyLine& line : lines) {
        if (line.where == help::Where::Web) continue;
        const std::string keys = KeysShown(line, keysOf);
        const int width = std::max(keysWidth, static_cast<int>(keys.size()) + 1);
        page.Text(Column(column + 1), Row(row), keys, KeyInk);
        page.Text(Column(column + 1 + width), Row(row++), line.does, TextInk);
    }
    return row;
}

// Cells across the line takes in the game: a syllable two, any other character one.
int Cells(std::string_view utf8) {
    int cells = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) cells += byte < 0x80 ? 1 : 2;
    }
    return cells;
}

}  // namespace

OsdCanvas DrawHelpPage(const KeysOfAction& keysOf) {
    OsdCanvas page(PageWidth, PageHeight, Backdrop);
    page.Text(Column(1), Row(0), help::Title, TitleInk);
    page.Text(PageWidth - Column(1) - TextWidth(help::Closing), Row(0), help::Closing, TextInk);

    const int left = Keys(page, 1, 2, "Game keys", help::GameKeys(), 11, {});
    Keys(page, 41, 2, "Host keys", help::HostKeys(), 14, keysOf);
    int row = Keys(page, 1, left, "Gamepad", help::GamepadButtons(), 18, {}) + 1;

    // The command menu and the about box a line each; the status labels, short, two a line.
    for (const help::GlossSection& section : help::Gloss()) {
        page.Text(Column(1), Row(row++), section.title, HeadingInk);
        const bool paired = std::all_of(section.lines.begin(), section.lines.end(),
                                        [](const auto& line) { return Cells(line.korean) <= 12; });
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            const help::GlossLine& line = section.lines[i];
            const int column = paired && i % 2 == 1 ? 41 : 2;
            page.Korean(Column(column), Row(row), line.korean, KoreanInk);
            page.Text(Column(column + Cells(line.korean) + 1), Row(row), line.english, TextInk);
            if (!paired || i % 2 == 1 || i + 1 == section.lines.size()) ++row;
        }
    }
    return page;
}

void HelpOverlay::Draw(SDL_Renderer* renderer, int x, int y, int width, int height) {
    if (!open_ || !HaveOsdGlyphs()) return;
    if (!texture_) texture_ = DrawHelpPage(keysOf_).ToTexture(renderer);
    if (!texture_) return;
    const SDL_Rect to{x, y, width, height};
    SDL_RenderCopy(renderer, texture_.get(), nullptr, &to);
}

}  // namespace platform
