// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Character.h"

#include "game/World.h"
#include "game/WorldMap.h"
#include "screen/GraphicsData.h"

// Keeps a character's own position and the map's occupant layer in agreement. The constructor
// marks the starting cell with the id, so the map must exist first; Move clears that mark, settles
// where the character ends up, pushing another member or giving way to it, and writes the mark
// again. Facing and step, which Move also sets, choose the sprite.
Character::Character(std::int16_t idValue, std::int16_t xValue, std::int16_t yValue)
    : id(idValue), x(xValue), y(yValue) {
    TheMap->SetCell(MapLayer::Occupant, x, y, static_cast<std::uint8_t>(id));
}

void Character::SetNameAndStats(const ShortString<>& newName, std::int16_t newHp,
                                std::int16_t newMp, std::int16_t newLevel, std::int16_t newExp) {
    name = newName;
    hp = newHp;
    mp = newMp;
    level = newLevel;
    exp = newExp;
}

std::size_t Character::SpriteIndex() const {
    // Twelve sprites per id, four facings for each of three steps: id 2, step 1, facing 3 gives 12
    // + 4 + 3 = 19.
    return static_cast<std::size_t>(12 * (id - 1) + 4 * step + facing);
}

Sprite Character::CurrentSprite() const {
    return CharacterSprite(SpriteIndex());
}

void Character::Move(std::int16_t dx, std::int16_t dy) {
    if (dy < 0) facing = static_cast<std::int16_t>(Facing::UpLeft);
    if (dy > 0) facing = static_cast<std::int16_t>(Facing::DownRight);
    if (dx < 0) facing = static_cast<std::int16_t>(Facing::DownLeft);
    if (dx > 0) facing = static_cast<std::int16_t>(Facing::UpRight);
    step = static_cast<std::int16_t>((step + 1) % 3);

    const auto tx = static_cast<std::int16_t>(x + dx);
    const auto ty = static_cast<std::int16_t>(y + dy);
    if (tx < 0 || ty < 0 || tx >= MapSize || ty >= MapSize) return;

    TheMap->SetCell(MapLayer::Occupant, x, y, 0);
    const unsigned here = TheMap->GetCell(MapLayer::Height, x, y);
    // Only climbing is limited: from height 3 a step to 5 passes and one to 6 fails, while a drop
    // of any depth passes.
    if (here + ClimbLimit >= TheMap->GetCell(MapLayer::Height, tx, ty)) {
        x = tx;
        y = ty;
        const std::uint8_t other = TheMap->GetCell(MapLayer::Occupant, x, y);
        if (other != 0) {
            if (id == static_cast<std::int16_t>(ViewpointIndex)) {
                // The view character pushes the party member back to where it came from and
                // stays on the cell whatever that step does; the push never nests deeper, as
                // the other's target cell is the one just left empty.
                Characters[other]->Move(static_cast<std::int16_t>(-dx),
                                        static_cast<std::int16_t>(-dy));
            } else {
                x = static_cast<std::int16_t>(x - dx);
                y = static_cast<std::int16_t>(y - dy);
            }
        }
    }
    // Written last, because a pushed member clears the cell it leaves, and that is the cell the
    // view character now holds.
    TheMap->SetCell(MapLayer::Occupant, x, y, static_cast<std::uint8_t>(id));
}
