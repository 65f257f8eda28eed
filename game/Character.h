// SPDX-License-Identifier: GPL-2.0-or-later
// A member of the party: where it stands, which way it faces, its walking frame, its name and
// values, and its one piece of behaviour, the step of one cell.
#pragma once

#include <cstdint>

#include "common/ShortString.h"
#include "platform/HeapBudget.h"
#include "screen/VirtualScreen.h"

constexpr std::uint8_t ClimbLimit = 2;

// Set by the direction of the last step that had one.
enum class Facing : std::int16_t {
    DownLeft = 0,   // dx < 0, left arrow
    DownRight = 1,  // dy > 0, down arrow
    UpLeft = 2,     // dy < 0, up arrow
    UpRight = 3,    // dx > 0, right arrow
};

class Character : public platform::OnProgramHeap {
  public:
    // Stands the character on (x, y) of TheMap, which must exist already.
    Character(std::int16_t id, std::int16_t x, std::int16_t y);

    void SetNameAndStats(const ShortString<>& name, std::int16_t hp, std::int16_t mp,
                         std::int16_t level, std::int16_t exp);
    Sprite CurrentSprite() const;
    std::int16_t GetX() const { return x; }
    std::int16_t GetY() const { return y; }
    void Move(std::int16_t dx, std::int16_t dy);

    std::int16_t Id() const { return id; }
    Facing GetFacing() const { return static_cast<Facing>(facing); }
    std::int16_t Step() const { return step; }
    std::size_t SpriteIndex() const;
    const ShortString<16>& Name() const { return name; }
    std::int16_t Hp() const { return hp; }
    std::int16_t Mp() const { return mp; }
    std::int16_t Level() const { return level; }
    std::int16_t Exp() const { return exp; }

  private:
    std::int16_t id = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t facing = 0;
    std::int16_t step = 0;
    ShortString<16> name;
    std::int16_t hp = 0;
    std::int16_t mp = 0;
    std::int16_t level = 0;
    std::int16_t exp = 0;
};
