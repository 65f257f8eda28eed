// SPDX-License-Identifier: GPL-2.0-or-later
// Up to 10 short texts drawn over the view for a number of frames each, then gone by themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/ShortString.h"
#include "platform/HeapBudget.h"

constexpr std::size_t TimedTextCapacity = 10;
constexpr std::size_t TimedTextLength = 80;

struct TimedText {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t framesLeft = 0;  // 0: the slot is free
    std::uint8_t colour = 0;
    bool outline = false;
    ShortString<TimedTextLength> text;
};

class TimedTextList : public platform::OnProgramHeap {
  public:
    TimedTextList() = default;

    // Into the lowest free slot, the text cut to 80 bytes; dropped when all slots are live.
    // frames 0 stores the values but leaves the slot free.
    void Add(std::uint16_t x, std::uint16_t y, const MenuText& text, std::uint8_t colour,
             bool outline, std::uint16_t frames);
    // Draws every live slot in index order and counts one frame off each.
    void DrawAndAge();

    const TimedText& Slot(std::size_t index) const { return slots[index - 1]; }  // 1..10

  private:
    std::array<TimedText, TimedTextCapacity> slots{};  // slot i at [i - 1]
};
