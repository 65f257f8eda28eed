// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Renderer.h"

#include "game/Character.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"
#include "screen/VirtualScreen.h"
#include "windows/TimedTextList.h"

void RenderView() {
    ClearScreen(0);
    const Character& view = *Characters[ViewpointIndex];
    const std::int16_t vx = view.GetX();
    const std::int16_t vy = view.GetY();
    // Back to front: the top row of the screen first, and within a row the up-right end first.
    // Later sprites simply cover earlier ones; there is no depth test.
    for (std::int16_t i = -ViewHalfDepth; i <= ViewHalfDepth; ++i) {
        for (std::int16_t n = ViewHalfWidth; n >= -ViewHalfWidth; --n) {
            const auto cx = static_cast<std::int16_t>(vx + n);
            const auto cy = static_cast<std::int16_t>(vy + i);
            const std::uint8_t shape = TheMap->GetCell(MapLayer::TileShape, cx, cy);
            const std::uint8_t height = TheMap->GetCell(MapLayer::Height, cx, cy);
            const std::uint8_t occupant = TheMap->GetCell(MapLayer::Occupant, cx, cy);
            const CellPosition at = ProjectCell(n, i);
            const auto x = static_cast<std::uint16_t>(at.x);
            for (int j = 0; j <= height; ++j) {
                DrawSprite(x, static_cast<std::uint16_t>(at.groundY - LevelRise * j),
                           TileSprite(shape));
            }
            if (occupant != 0) {
                DrawSprite(
                    x, static_cast<std::uint16_t>(at.groundY - LevelRise * height - OccupantRise),
                    Characters[occupant]->CurrentSprite());
            }
        }
    }
    Overlay->DrawAndAge();
    PresentFrame();
}
