// SPDX-License-Identifier: GPL-2.0-or-later
// One character's turn of a pass: the player's key for the view character, one step towards it
// for the others; the command menu, the about box and the status window.
#pragma once

#include <cstdint>
#include <string>

class Character;

constexpr std::int16_t QuitCode = 27;

std::int16_t TakeTurn(Character& c);
void ShowStatus(const Character& c);

// The decimal form of value padded on the left with spaces to `places` characters; a longer
// number is never cut.
std::string FormatNumber(std::int16_t value, std::size_t places);
