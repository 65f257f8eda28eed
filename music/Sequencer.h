// SPDX-License-Identifier: GPL-2.0-or-later
// The sequencer: plays the loaded song one event at a time from the timer interrupt.
//
// Each event is a register list of OPL2 writes (with 0xE6 tempo changes among them) and a
// delay, either in the stream itself or as a reference to a stored event. At the end marker
// the stream starts over.
#pragma once

#include <cstdint>

// Ticks between the end marker and the first event of the next pass. Not 0: a stream of
// nothing but the end marker would otherwise keep the interrupt busy for ever.
constexpr std::uint16_t EndMarkerDelayTicks = 1;

// Divisor of the most recent tempo change whose rate was not 0; kept across songs.
extern std::uint16_t LastTempoDivisor;

// Plays the next event and returns the ticks until the next call.
std::uint16_t PlayNextEvent();
