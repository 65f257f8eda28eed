// SPDX-License-Identifier: GPL-2.0-or-later
// The game world's shared state, created by StartUp and kept until ShutDown.
#pragma once

#include <array>
#include <cstdint>

class WorldMap;
class TimedTextList;
class Character;

constexpr std::size_t PartySize = 3;

extern WorldMap* TheMap;
extern TimedTextList* Overlay;
// Indexed by id, 1 to 3; entry 0 is unused.
extern std::array<Character*, PartySize + 1> Characters;
// The character the view follows and the keyboard moves; 1 at program start.
extern std::uint16_t ViewpointIndex;
