// SPDX-License-Identifier: GPL-2.0-or-later
// A small world for the game's tests: a headless machine, a map whose cells the test sets, the
// three characters, and sprites of one pixel so that every drawn cell is a single dot.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "common/Random.h"
#include "game/Character.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "platform/HeadlessHost.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"
#include "windows/TimedTextList.h"

namespace testworld {

// Tile shape s is one pixel of colour TileColour + s; character frame k one pixel of
// CharacterColour + k.
constexpr std::uint8_t TileColour = 10;
constexpr std::uint8_t CharacterColour = 100;

class GameWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        host.SetTimeOfDay(12345);
        ViewpointIndex = 1;
        PendingScanCode = 0;
        WriteWindow = GranularityShift = CurrentBank = 0;
        ASSERT_TRUE(AllocateVirtualScreen());
        for (std::size_t i = 0; i < TileSpriteCount; ++i) {
            tiles[i] = Dot(TileRecordSize, static_cast<std::uint8_t>(TileColour + i));
            TileSprites[i] = tiles[i].data();
        }
        for (std::size_t i = 0; i < CharacterSpriteCount; ++i) {
            characters[i] =
                Dot(CharacterRecordSize, static_cast<std::uint8_t>(CharacterColour + i));
            CharacterSprites[i] = characters[i].data();
        }
        TheMap = new WorldMap();
        Flatten(0, 3);
        Overlay = new TimedTextList();
        for (std::int16_t id = 1; id <= 3; ++id) {
            Characters[static_cast<std::size_t>(id)] =
                new Character(id, 50, static_cast<std::int16_t>(50 + id));
        }
    }
    void TearDown() override {
        for (auto& c : Characters) {
            delete c;
            c = nullptr;
        }
        delete Overlay;
        Overlay = nullptr;
        delete TheMap;
        TheMap = nullptr;
        FreeVirtualScreen();
        TileSprites = {};
        CharacterSprites = {};
    }

    static std::vector<std::uint8_t> Dot(std::size_t size, std::uint8_t colour) {
        std::vector<std::uint8_t> record(size, 0);
        record[0] = 1;
        record[2] = 1;
        record[4] = colour;
        return record;
    }
    // Every cell at `height` of `terrain`, nobody on it.
    static void Flatten(std::uint8_t height, std::uint8_t terrain) {
        for (std::int16_t y = 0; y < MapSize; ++y) {
            for (std::int16_t x = 0; x < MapSize; ++x) {
                TheMap->SetCell(MapLayer::Height, x, y, height);
                TheMap->SetCell(MapLayer::TileShape, x, y, terrain);
                TheMap->SetCell(MapLayer::Occupant, x, y, 0);
            }
        }
    }
    static Character& C(std::size_t id) { return *Characters[id]; }
    static std::uint8_t OccupantAt(int x, int y) {
        return TheMap->GetCell(MapLayer::Occupant, static_cast<std::int16_t>(x),
                               static_cast<std::int16_t>(y));
    }
    static void SetHeight(int x, int y, std::uint8_t h) {
        TheMap->SetCell(MapLayer::Height, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), h);
    }
    // Moves a character to (x, y) directly, keeping the occupant layer right.
    static void Place(std::size_t id, int x, int y) {
        Character& c = C(id);
        TheMap->SetCell(MapLayer::Occupant, c.GetX(), c.GetY(), 0);
        delete Characters[id];
        Characters[id] = new Character(static_cast<std::int16_t>(id), static_cast<std::int16_t>(x),
                                       static_cast<std::int16_t>(y));
    }
    static int CountColour(std::uint8_t colour) {
        int n = 0;
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) n += ScreenPixel(x, y) == colour;
        return n;
    }
    void PushKey(KeyCode k) {
        if (k >= 0x100) {
            host.PushExtendedKey(static_cast<std::uint8_t>(k - 0x100));
        } else {
            host.PushKey(static_cast<std::uint8_t>(k), 0);
        }
    }

    // Keys typed one at a time by a player who waits until the program waits: a key arrives
    // only after the program has polled twice in a row and found nothing, so a read's discard
    // of typed-ahead keys never eats the next one.
    void Script(std::vector<KeyCode> keys) {
        script = std::move(keys);
        scriptNext = 0;
        emptyPolls = 0;
        host.OnKeyboardPoll([this] {
            if (host.GetMachine().Keyboard().Size() != 0) {
                emptyPolls = 0;
                return;
            }
            if (++emptyPolls >= 2 && scriptNext < script.size()) {
                emptyPolls = 0;
                PushKey(script[scriptNext++]);
                if (scriptNext == script.size()) picturesAtLastKey = host.PicturesStarted();
            }
        });
    }

    platform::HeadlessHost host;
    std::vector<KeyCode> script;
    std::size_t scriptNext = 0;
    int emptyPolls = 0;
    std::uint64_t picturesAtLastKey = 0;
    std::array<std::vector<std::uint8_t>, TileSpriteCount> tiles;
    std::array<std::vector<std::uint8_t>, CharacterSpriteCount> characters;
};

}  // namespace testworld
