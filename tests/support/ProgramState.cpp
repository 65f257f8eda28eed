// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/ProgramState.h"

#include "game/Character.h"
#include "game/Game.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "music/Sequencer.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"
#include "platform/HeapBudget.h"
#include "platform/Machine.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"
#include "text/Fonts.h"
#include "text/TextDrawing.h"
#include "windows/TimedTextList.h"

namespace gamesupport {

namespace {

void ResetMusic() {
    // The timer service goes first: the handler reads the song's blocks.
    if (SongLoaded && SoundDevice != SoundDeviceType::None && platform::Machine::Exists()) {
        // StopSong runs only with a loaded song, a chosen device and a live machine. When one of
        // them is missing, the reset just clears memory and variables.
        StopSong();
    }
    for (platform::HeapBlock& block : EventBlocks) block.Free();
    StoredEventTable.Free();
    SongLoaded = false;
    LoadedHeader = {};
    EventDataSize = 0;
    FullBlockCount = 0;
    LastBlockSize = 0;
    PlayPosition = 0;
    // Cleared only after the test above, which reads SoundDevice and SongLoaded to decide whether
    // a song has to be stopped.
    SoundDevice = SoundDeviceType::None;
    TickRoutine = nullptr;
    PreviousTimerHandler = nullptr;
    FullPeriod = 0;
    TickDivisor = 0;
    DivisorAccumulator = 0;
    TickCountdown = 0;
    TickBusy = 0;
    LastTempoDivisor = 0;
}

void ResetGame() {
    // Taken by reference, so the null goes back into the array. Deleting a null pointer does
    // nothing, which lets a second reset pass over empty slots.
    for (Character*& c : Characters) {
        delete c;
        c = nullptr;
    }
    delete Overlay;
    Overlay = nullptr;
    delete TheMap;
    TheMap = nullptr;
    ViewpointIndex = 1;
    TurnIndex = 0;
    QuitRequest = 0;
}

void ResetScreen() {
    FreeVirtualScreen();
    WriteWindow = 0;
    GranularityShift = 0;
    CurrentBank = 0;
    PendingScanCode = 0;
    Palette.fill(0);
    for (std::uint8_t*& sprite : TileSprites) {
        // The block's size goes along with its pointer, and emptying the slot keeps the next reset
        // from giving the same block back twice.
        platform::GiveHeap(sprite, TileRecordSize);
        sprite = nullptr;
    }
    for (std::uint8_t*& sprite : CharacterSprites) {
        platform::GiveHeap(sprite, CharacterRecordSize);
        sprite = nullptr;
    }
}

void ResetText() {
    for (auto& glyph : AsciiGlyphs) glyph.reset();
    for (auto& glyph : HangulGlyphs) glyph.reset();
    TextStyle = SolidStyle;
    GlyphBuffer.fill(0);
}

}  // namespace

// GameHarness calls this before each run and again in its destructor, so it has to work on state
// that is already reset. Music comes first because a song may still be playing.
void ResetProgramState() {
    ResetMusic();
    ResetGame();
    ResetScreen();
    ResetText();
    platform::SetRunTimeStopHook(nullptr);
    platform::SetHeapBudget(platform::ConventionalHeapBytes);
}

}  // namespace gamesupport
