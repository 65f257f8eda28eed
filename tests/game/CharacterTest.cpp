// SPDX-License-Identifier: GPL-2.0-or-later
#include "GameFixture.h"

namespace {

using testworld::GameWorld;

// Unless a test places them elsewhere, characters 1, 2 and 3 start at (50, 51), (50, 52) and (50,
// 53) on level ground, with the view on character 1.
class Moves : public GameWorld {};

TEST_F(Moves, AtTheEdgeTheCharacterTurnsAndWalksOnTheSpot) {
    const struct {
        std::int16_t x, y, dx, dy;
        Facing facing;
    } edges[] = {
        {0, 30, -1, 0, Facing::DownLeft},  {100, 30, 1, 0, Facing::UpRight},
        {30, 0, 0, -1, Facing::UpLeft},    {30, 100, 0, 1, Facing::DownRight},
        {100, 100, 1, 0, Facing::UpRight}, {0, 0, 0, -1, Facing::UpLeft},
    };
    for (const auto& e : edges) {
        Place(1, e.x, e.y);
        // Read after Place, which deletes the character and builds a new one; a step taken from
        // the old one would say nothing about this move.
        const std::int16_t step = C(1).Step();
        C(1).Move(e.dx, e.dy);
        EXPECT_EQ(C(1).GetFacing(), e.facing) << e.x << "," << e.y;
        EXPECT_EQ(C(1).Step(), (step + 1) % 3);
        EXPECT_EQ(C(1).GetX(), e.x);
        EXPECT_EQ(C(1).GetY(), e.y);
        EXPECT_EQ(OccupantAt(e.x, e.y), 1);
    }
}

TEST_F(Moves, ClimbingLimit) {
    // What counts is the rise between the two cells, not the height reached: 2 to 4 is a rise of
    // two and passes, 0 to 3 is refused. Going down has no such limit, as 4 to 0 shows.
    struct Case {
        std::uint8_t from, to;
        bool climbs;
    } cases[] = {{0, 0, true},  {0, 1, true}, {0, 2, true}, {0, 3, false},
                 {0, 4, false}, {4, 0, true}, {4, 4, true}, {2, 4, true}};
    for (const Case& c : cases) {
        Place(1, 20, 20);
        SetHeight(20, 20, c.from);
        SetHeight(21, 20, c.to);
        C(1).Move(1, 0);
        EXPECT_EQ(C(1).GetX(), c.climbs ? 21 : 20) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(OccupantAt(C(1).GetX(), 20), 1);
        // The cell not stood on must read empty: the one left behind after a climb, the one ahead
        // after a refusal.
        EXPECT_EQ(OccupantAt(c.climbs ? 20 : 21, 20), 0);
    }
}

TEST_F(Moves, WalkingFrameCyclesOnEveryCallAndFacingFollowsDirection) {
    const struct {
        std::int16_t dx, dy;
        Facing facing;
        std::int16_t step;
    } steps[] = {{0, -1, Facing::UpLeft, 1},
                 {0, 1, Facing::DownRight, 2},
                 {0, 0, Facing::DownRight, 0},
                 {-1, 0, Facing::DownLeft, 1},
                 {1, 0, Facing::UpRight, 2},
                 {0, 0, Facing::UpRight, 0},
                 // No caller moves on both axes, but the tests run in their order: x wins.
                 {1, 1, Facing::UpRight, 1},
                 {-1, -1, Facing::DownLeft, 2}};
    // The same character goes through all the rows, so their order matters: step and facing carry
    // over from one call to the next. A move of (0, 0) still advances the step but keeps the
    // facing.
    for (const auto& s : steps) {
        C(1).Move(s.dx, s.dy);
        EXPECT_EQ(C(1).GetFacing(), s.facing);
        EXPECT_EQ(C(1).Step(), s.step);
    }
}

// The four directions of a step onto a party member's cell, with the facing of the step and
// the facing of the opposite one.
struct StepCase {
    std::int16_t dx, dy;
    Facing facing, back;
};
constexpr StepCase Directions[] = {
    {0, -1, Facing::UpLeft, Facing::DownRight},
    {0, 1, Facing::DownRight, Facing::UpLeft},
    {-1, 0, Facing::DownLeft, Facing::UpRight},
    {1, 0, Facing::UpRight, Facing::DownLeft},
};

TEST_F(Moves, FollowerNeverEntersAnOccupiedCell) {
    for (const StepCase& d : Directions) {
        SCOPED_TRACE(testing::Message() << d.dx << "," << d.dy);
        Place(1, 30, 30);
        // Starting one cell back along the direction makes the step end exactly on (30, 30).
        Place(2, 30 - d.dx, 30 - d.dy);  // character 2 tries to step onto character 1
        C(2).Move(d.dx, d.dy);
        EXPECT_EQ(C(2).GetX(), 30 - d.dx);
        EXPECT_EQ(C(2).GetY(), 30 - d.dy);
        EXPECT_EQ(C(2).GetFacing(), d.facing);
        EXPECT_EQ(OccupantAt(30 - d.dx, 30 - d.dy), 2);
        EXPECT_EQ(OccupantAt(30, 30), 1);
    }
}

// The swap depends on who moves: the view is on character 1 here, while the same step by character
// 2 onto character 1 is blocked.
TEST_F(Moves, ViewCharacterSwapsPlacesOnLevelGround) {
    for (const StepCase& d : Directions) {
        SCOPED_TRACE(testing::Message() << d.dx << "," << d.dy);
        Place(1, 30, 30);
        Place(2, 30 + d.dx, 30 + d.dy);
        C(1).Move(d.dx, d.dy);  // onto character 2
        EXPECT_EQ(C(1).GetX(), 30 + d.dx);
        EXPECT_EQ(C(1).GetY(), 30 + d.dy);
        EXPECT_EQ(C(2).GetX(), 30);
        EXPECT_EQ(C(2).GetY(), 30);
        EXPECT_EQ(C(2).GetFacing(), d.back);  // pushed back the other way
        EXPECT_EQ(OccupantAt(30 + d.dx, 30 + d.dy), 1);
        EXPECT_EQ(OccupantAt(30, 30), 2);
    }
}

TEST_F(Moves, FailedPushLeavesBothOnOneCellAndTheFormerCellEmpty) {
    // Character 1 may drop four levels, but character 2 would have to climb four to take the cell
    // it left, and two is the most a step can rise. So character 2 stays, and the occupant layer,
    // with one number a cell, can name only one of them.
    SetHeight(50, 51, 4);  // character 1 comes down four levels onto character 2
    C(1).Move(0, 1);
    EXPECT_EQ(C(1).GetY(), 52);
    EXPECT_EQ(C(2).GetY(), 52);
    EXPECT_EQ(OccupantAt(50, 52), 1);
    EXPECT_EQ(OccupantAt(50, 51), 0);
    C(1).Move(1, 0);  // walks on: the shared cell reads empty although 2 still stands there
    EXPECT_EQ(OccupantAt(51, 52), 1);
    // Leaving a cell writes 0 there, whoever else still stands on it.
    EXPECT_EQ(OccupantAt(50, 52), 0);
    EXPECT_EQ(C(2).GetX(), 50);
    C(2).Move(0, 0);  // its next step that gets past the bounds writes it back
    EXPECT_EQ(OccupantAt(50, 52), 2);
}

TEST_F(Moves, FollowerOnTheViewCharactersCellWritesItselfThere) {
    SetHeight(50, 51, 4);
    C(1).Move(0, 1);
    // Both values are read after the push, so that the comparison measures the (0, 0) move alone.
    const Facing before = C(2).GetFacing();
    const std::int16_t step = C(2).Step();
    C(2).Move(0, 0);
    EXPECT_EQ(C(2).GetFacing(), before);
    EXPECT_EQ(C(2).Step(), (step + 1) % 3);
    // Character 1 is on this cell too, yet it doesn't block the (0, 0) move: the last one to write
    // itself there is the one the layer names.
    EXPECT_EQ(OccupantAt(50, 52), 2);
}

TEST_F(Moves, SpriteIndex) {
    C(2).Move(1, 0);  // step 1, facing 3
    // Each character has 12 frames, four facings for each of three steps: (2 - 1) * 12 + 1 * 4 + 3
    // = 19. For character 3 at step 2 it is 24 + 8 + 3 = 35.
    EXPECT_EQ(C(2).SpriteIndex(), 19u);
    C(3).Move(1, 0);
    C(3).Move(1, 0);  // step 2, facing 3
    EXPECT_EQ(C(3).SpriteIndex(), 35u);
    // Byte 4 of a sprite record is its single pixel, whose colour the fixture sets from the frame
    // number, so this ties the index to the sprite really returned.
    EXPECT_EQ(C(3).CurrentSprite()[4], testworld::CharacterColour + 35);
}

}  // namespace
