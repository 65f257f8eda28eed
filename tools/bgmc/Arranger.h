// SPDX-License-Identifier: GPL-2.0-or-later
// Turns a Score into the register writes of one pass, each at its tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/bgmc/Score.h"

namespace bgmc {

// One item of a register list: a register write, or a tempo change (0xE6, whole, fraction).
struct Item {
    bool tempo = false;
    std::uint8_t reg = 0;
    std::uint8_t value = 0;
    std::uint8_t whole = 0;
    std::uint8_t fraction = 0;
};

struct TimedItem {
    int ticks = 0;
    Item item;
};

struct Arrangement {
    std::string title;
    bool rhythm = false;
    std::int16_t tempo = 0;        // the header's base rate
    int lengthTicks = 0;           // one pass
    std::vector<TimedItem> items;  // in playing order; writes that change nothing are left out
};

// The header tempo for a beat rate: the timer ticks about 4 x tempo a second.
std::int16_t BaseTempo(double bpm, int ticksPerBeat);
// The 0xE6 item's whole and fraction for `bpm` relative to the base tempo.
Item TempoItem(double bpm, int ticksPerBeat, std::int16_t baseTempo);

// Throws ScoreError for what the chip cannot play (a channel taken twice, drums without
// rhythm mode, a note past the end of the pass).
Arrangement Arrange(const Score& score);

}  // namespace bgmc
