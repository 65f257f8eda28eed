// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Game.h"

#include <new>

#include "common/ShortString.h"
#include "game/Character.h"
#include "game/Renderer.h"
#include "game/Turns.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"
#include "text/Fonts.h"
#include "text/JohabLiteral.h"
#include "text/TextDrawing.h"
#include "windows/TimedTextList.h"

// Holds the world's shared objects and runs the program around them. ProgramEntry detects the
// sound device, has StartUp build the map, overlay, screen and party, and stays in MainLoop until
// QuitRequest holds QuitCode; ShutDown then stops the song and returns to text mode. The order
// inside StartUp matters: the map comes before the characters, whose constructor writes to it.
WorldMap* TheMap = nullptr;
TimedTextList* Overlay = nullptr;
std::array<Character*, PartySize + 1> Characters{};
std::uint16_t ViewpointIndex = 1;
std::uint16_t TurnIndex = 0;
std::uint16_t QuitRequest = 0;

namespace {

struct PartyMember {
    const char* name;  // Johab
    std::int16_t hp, mp, level, exp;
};
// The names are written in Hangul and stored as Johab, the code the text drawing reads.
constexpr auto Duras = JohabLiteral("듀라스");
constexpr auto Arisha = JohabLiteral("아리샤");
constexpr auto Esna = JohabLiteral("에스나");
constexpr PartyMember Party[PartySize] = {
    {Duras.c_str(), 100, 100, 10, 5000},
    {Arisha.c_str(), 20, 20, 3, 500},
    {Esna.c_str(), 50, 80, 5, 2000},
};
constexpr std::int16_t StartX = 50;
constexpr std::int16_t StartY = 50;

}  // namespace

void StartUp() {
    platform::WriteStandardOutput("Initializing Map...\r\n");
    TheMap = new WorldMap();
    Overlay = new TimedTextList();
    if (!AllocateVirtualScreen()) FatalExit("Virtual Buffer Allocation Error");
    SetGraphicsMode();
    LoadGraphicsData();
    // Ids 1 to 3 start at (50, 51), (50, 52) and (50, 53), so no two share a cell of the occupant
    // layer.
    for (std::int16_t id = 1; id <= static_cast<std::int16_t>(PartySize); ++id) {
        Characters[static_cast<std::size_t>(id)] =
            new Character(id, StartX, static_cast<std::int16_t>(StartY + id));
    }
    for (std::size_t id = 1; id <= PartySize; ++id) {
        // The table counts from 0 and ids from 1, so id 1 takes entry 0.
        const PartyMember& p = Party[id - 1];
        Characters[id]->SetNameAndStats(MenuText(p.name), p.hp, p.mp, p.level, p.exp);
    }
    LoadFonts();
    SetTextStyle(GradientStyle);
    StartSong(MenuText("Kuvo"));  // without a sound device or a song the game runs silent
}

void TurnPass() {
    // Every turn of the pass runs, also after one of them asked to quit.
    for (TurnIndex = 1; TurnIndex <= PartySize; ++TurnIndex) {
        if (TakeTurn(*Characters[TurnIndex]) == QuitCode) {
            QuitRequest = static_cast<std::uint16_t>(QuitCode);
        }
    }
}

void MainLoop() {
    while (QuitRequest != static_cast<std::uint16_t>(QuitCode)) {
        // A frame is drawn whether or not a key is waiting, so the overlay's texts keep ageing
        // while the player does nothing.
        RenderView();
        // The other members step only inside a pass, so they stand still until the player presses
        // a key.
        if (KeyAvailable()) TurnPass();
    }
}

void ShutDown() {
    StopSong();
    delete Overlay;
    Overlay = nullptr;
    delete TheMap;
    TheMap = nullptr;
    SetTextMode();
    FreeVirtualScreen();
}

int ProgramEntry() {
    try {
        DetectSoundDevice();
        StartUp();
        MainLoop();
        ShutDown();
    } catch (const std::bad_alloc&) {
        // Running out of memory anywhere in the run ends as the heap overflow run-time error;
        // other exceptions pass on to the host.
        platform::RunTimeError(platform::ErrorHeapOverflow);
    }
    return 0;
}
