// SPDX-License-Identifier: GPL-2.0-or-later
// The precomposed Hangul syllables by how much a player sees them: the game's own texts, then
// the 2,350 syllables of KS X 1001 (the set Korean text mostly keeps to), then the rest of the
// 11,172. Syllables are numbered in Unicode order from U+AC00.
#pragma once

#include <string>
#include <vector>

#include "text/JohabComposition.h"

constexpr int SyllableCount = InitialJamoCount * MedialJamoCount * (FinalJamoCount + 1);  // 11172
constexpr char32_t FirstSyllableCode = 0xAC00;

std::string SyllableUtf8(int syllable);

// Every Korean text the game shows, in UTF-8, as it shows them.
const std::vector<std::string>& GameTexts();

// The distinct syllables of GameTexts, in order of first use.
std::vector<int> GameSyllables();

// true for the syllables of KS X 1001 (rows 0xB0..0xC8 of EUC-KR), found through iconv.
std::vector<bool> KsX1001Syllables();

// Syllable numbers of the Hangul in a UTF-8 text, ASCII skipped.
std::vector<int> SyllablesOf(const std::string& utf8);
