// SPDX-License-Identifier: GPL-2.0-or-later
#include "windows/TimedTextList.h"

#include "text/TextDrawing.h"

// Keeps short-lived texts in a fixed set of slots, where framesLeft of 0 marks a free one; Add
// takes the first free slot and drops the text when there is none.
void TimedTextList::Add(std::uint16_t x, std::uint16_t y, const MenuText& text, std::uint8_t colour,
                        bool outline, std::uint16_t frames) {
    for (TimedText& slot : slots) {
        if (slot.framesLeft != 0) continue;
        slot = TimedText{.x = x,
                         .y = y,
                         .framesLeft = frames,
                         .colour = colour,
                         .outline = outline,
                         .text = ShortString<TimedTextLength>(text.View())};
        return;
    }
}

void TimedTextList::DrawAndAge() {
    for (TimedText& slot : slots) {
        if (slot.framesLeft == 0) continue;
        DrawText(slot.x, slot.y, slot.text, slot.colour, slot.outline);
        // Added with 3 frames, a text is drawn by three calls, and the last one frees its slot.
        --slot.framesLeft;
    }
}
