// SPDX-License-Identifier: GPL-2.0-or-later
// The names of the files that an unpacked KUVO.DAT consists of. Each sprite's name says which
// record it is and what the game shows it for, so a modder knows what to draw.
#pragma once

#include <cstddef>
#include <string>

namespace kuvodat {

// The palette as a GIMP palette, the one that pack reads.
constexpr const char* PaletteFileName = "palette.gpl";
// The palette as a picture of 16 x 16 swatches, to look at.
constexpr const char* SwatchFileName = "palette.png";

// "tile-05-sand-back-left.png": record 5, terrain kind sand, a rim on the upper-left edge.
std::string TileFileName(std::size_t record);
// "character-19-id2-step1-up-right.png": record 19, character 2, walk step 1, facing up-right.
std::string CharacterFileName(std::size_t record);

}  // namespace kuvodat
