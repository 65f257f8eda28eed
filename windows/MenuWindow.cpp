// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/MenuWindow.h"

#include <algorithm>

#include "screen/Display.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"
#include "text/TextDrawing.h"

namespace {

// Paints a framed list of text lines and lets the keyboard move a highlight over it. The
// constructor fixes the geometry in text cells, SetLine and DisableLine prepare the lines, and
// Draw paints the whole window. Select repaints only the highlighted line, so Draw has to come
// first. Line numbers start at 1 while the arrays start at 0.
bool ValidIndex(std::uint8_t index) {
    return index >= 1 && index <= MenuLineCapacity;
}

KeyCode ReadMenuKey() {
    // Keys typed ahead stay in the buffer: each one moves the highlight in turn.
    KeyCode key = ReadChar();
    // A zero announces a key whose code follows in a second read. Adding 0x100 keeps it apart from
    // plain characters: 0 then 0x48 becomes 0x148.
    if (key == 0) key = static_cast<KeyCode>(0x100 + ReadChar());
    return key;
}

}  // namespace

MenuWindow::MenuWindow(std::uint8_t leftColumn, std::uint8_t width, std::uint8_t topRow,
                       std::uint8_t enabledColour, std::uint8_t windowColour,
                       std::uint8_t disabledColour, std::uint8_t count)
    : left(leftColumn),
      top(topRow),
      // There are 20 line slots; a larger count is clamped so that Draw and Select never reach
      // past them.
      lineCount(std::min(count, MenuLineCapacity)),
      textColour(enabledColour),
      backColour(windowColour),
      dimColour(disabledColour) {
    right = static_cast<std::uint8_t>(left + width);
    // One row each for the upper and lower frame: with top 5 and 3 lines, the text is on rows 6 to
    // 8 and bottom is 9.
    bottom = static_cast<std::uint8_t>(top + lineCount + 1);
    // Slots past lineCount keep enabled false, so they are never selectable even if SetLine fills
    // them.
    for (std::uint8_t i = 1; i <= lineCount; ++i) {
        lines[i - 1] = MenuText{};
        enabled[i - 1] = true;
    }
}

void MenuWindow::SetLine(std::uint8_t index, const MenuText& text) {
    if (ValidIndex(index)) lines[index - 1] = text;
}

void MenuWindow::DisableLine(std::uint8_t index) {
    if (ValidIndex(index)) enabled[index - 1] = false;
}

bool MenuWindow::Selectable(std::uint8_t index) const {
    // The index test must stay first, as it guards both array reads.
    return ValidIndex(index) && !lines[index - 1].Empty() && enabled[index - 1];
}

void MenuWindow::DrawLine(std::uint8_t index, std::uint8_t lineColour,
                          std::uint8_t barColour) const {
    DrawCellText(static_cast<std::uint16_t>(left + 2), static_cast<std::uint16_t>(top + index),
                 lines[index - 1], lineColour, barColour);
}

void MenuWindow::Draw() const {
    const auto l = static_cast<std::uint16_t>(left * 8);
    const auto t = static_cast<std::uint16_t>(top * 16);
    const auto r = static_cast<std::uint16_t>(right * 8 + 7);
    const auto b = static_cast<std::uint16_t>(bottom * 16 + 15);

    // The fill comes before frame and lines because it would paint over them.
    FillRect(l, t, static_cast<std::uint16_t>((right - left) * 8 + 7),
             static_cast<std::uint16_t>((bottom - top) * 16 + 15), backColour);
    for (const std::uint16_t y :
         {t, static_cast<std::uint16_t>(t + 1), b, static_cast<std::uint16_t>(b - 1)}) {
        DrawHorizontalSpan(l, r, y, FrameColour);
    }
    for (const std::uint16_t x :
         {l, static_cast<std::uint16_t>(l + 1), r, static_cast<std::uint16_t>(r - 1)}) {
        DrawVerticalSpan(x, t, b, FrameColour);
    }
    for (std::uint8_t i = 1; i <= lineCount; ++i) {
        if (!lines[i - 1].Empty()) {
            DrawLine(i, enabled[i - 1] ? textColour : dimColour, backColour);
        } else {
            const auto middle = static_cast<std::uint16_t>((top + i) * 16 + 7);
            DrawHorizontalSpan(l, r, middle, FrameColour);
            DrawHorizontalSpan(l, r, static_cast<std::uint16_t>(middle + 1), FrameColour);
        }
    }
}

std::uint16_t MenuWindow::Select(std::uint8_t startLine) const {
    // The scans below end only because they start on a selectable line.
    if (startLine > lineCount || !Selectable(startLine)) return 0;
    std::uint8_t cur = startLine;
    KeyCode key = 0;
    DrawLine(cur, textColour, dimColour);
    PresentFrame();
    while (key != KeyEnter && key != KeyEsc) {
        key = ReadMenuKey();
        // Takes the bar off the old line before cur changes; the call after the scans puts it on
        // the new one.
        DrawLine(cur, textColour, backColour);
        if (key == KeyUp && cur > 1) {
            do {
                --cur;
            } while (!Selectable(cur) && cur != 1);
            if (cur == 1) {
                while (!Selectable(cur)) ++cur;
            }
        }
        if (key == KeyDown && cur < lineCount) {
            // The mirror image, turning back at the last line.
            do {
                ++cur;
            } while (!Selectable(cur) && cur != lineCount);
            if (cur == lineCount) {
                while (!Selectable(cur)) --cur;
            }
        }
        DrawLine(cur, textColour, dimColour);
        PresentFrame();
    }
    return key == KeyEnter ? cur : 0;
}
