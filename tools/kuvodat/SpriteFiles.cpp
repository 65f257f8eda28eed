// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/SpriteFiles.h"

#include <array>
#include <cstdio>

namespace kuvodat {
namespace {

std::string TwoDigits(std::size_t n) {
    char text[8] = {};
    // The remainder keeps the number at two digits, so 107 would give "07".
    std::snprintf(text, sizeof text, "%02zu", n % 100);
    return text;
}

}  // namespace

std::string TileFileName(std::size_t record) {
    // Tile index = terrain kind * 4 + edge bits (1 upper-left rim, 2 upper-right rim).
    constexpr std::array<const char*, 4> Kinds = {"stone", "sand", "dirt", "grass"};
    constexpr std::array<const char*, 4> Edges = {"", "-back-left", "-back-right", "-back-both"};
    // Record 7 gives kind 7 / 4 = 1 and edges 7 % 4 = 3, hence "tile-07-sand-back-both.png".
    return "tile-" + TwoDigits(record) + "-" + Kinds[(record / 4) % 4] + Edges[record % 4] + ".png";
}

std::string CharacterFileName(std::size_t record) {
    // Frame index = 12 * (id - 1) + 4 * step + facing.
    constexpr std::array<const char*, 4> Facings = {"down-left", "down-right", "up-left",
                                                    "up-right"};
    // Record 30 gives id 30 / 12 + 1 = 3, step 30 / 4 % 3 = 1 and facing 30 % 4 = 2, hence
    // "character-30-id3-step1-up-left.png".
    return "character-" + TwoDigits(record) + "-id" + std::to_string(record / 12 + 1) + "-step" +
           std::to_string(record / 4 % 3) + "-" + Facings[record % 4] + ".png";
}

}  // namespace kuvodat
