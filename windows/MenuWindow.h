// SPDX-License-Identifier: GPL-2.0-or-later
// A framed window of up to 20 text lines on the 8 x 16 text grid, with a keyboard selection
// loop that moves a highlight bar over the selectable lines. Serves as menu and message box.
#pragma once

#include <array>
#include <cstdint>

#include "common/ShortString.h"
#include "platform/HeapBudget.h"

constexpr std::uint8_t MenuLineCapacity = 20;
constexpr std::uint8_t FrameColour = 15;

class MenuWindow : public platform::OnProgramHeap {
  public:
    MenuWindow(std::uint8_t left, std::uint8_t width, std::uint8_t top, std::uint8_t textColour,
               std::uint8_t backColour, std::uint8_t dimColour, std::uint8_t lineCount);

    // Index 1..20; other indices are ignored. An empty text makes the line a separator.
    void SetLine(std::uint8_t index, const MenuText& text);
    void DisableLine(std::uint8_t index);

    // Background, frame and lines into the VirtualScreen; the caller presents the frame.
    void Draw() const;
    // Runs the highlight over the selectable lines from startLine until Enter (returns the line)
    // or Esc (returns 0). A startLine that is not a selectable line returns 0 at once.
    std::uint16_t Select(std::uint8_t startLine) const;

    std::uint8_t Left() const { return left; }
    std::uint8_t Top() const { return top; }
    std::uint8_t Right() const { return right; }
    std::uint8_t Bottom() const { return bottom; }
    std::uint8_t LineCount() const { return lineCount; }
    bool Selectable(std::uint8_t index) const;

  private:
    void DrawLine(std::uint8_t index, std::uint8_t textColour, std::uint8_t barColour) const;

    std::uint8_t left = 0;
    std::uint8_t top = 0;
    std::uint8_t right = 0;
    std::uint8_t bottom = 0;
    std::uint8_t lineCount = 0;
    std::uint8_t textColour = 0;
    std::uint8_t backColour = 0;
    std::uint8_t dimColour = 0;
    std::array<MenuText, MenuLineCapacity> lines{};  // line i at [i - 1]
    std::array<bool, MenuLineCapacity> enabled{};
};
