// SPDX-License-Identifier: GPL-2.0-or-later
// The program keeps its state in module-level variables that start out as the process starts. A
// test that runs the program more than once in one process puts them back first.
#pragma once

namespace gamesupport {

// Stops a playing song (giving the timer back and releasing the notes) while the machine still
// exists, frees everything start-up allocated, and puts every module's state back to its value
// at program start:
//   game     TheMap, Overlay and the three Characters deleted; ViewpointIndex 1, TurnIndex 0,
//            QuitRequest 0
//   screen   the six VirtualScreen bands freed; WriteWindow, GranularityShift, CurrentBank 0;
//            PendingScanCode 0; Palette zero; the 52 sprite blocks freed, their slots empty
//   text     both glyph tables empty; TextStyle solid; GlyphBuffer zero
//   music    the song's blocks freed, SongLoaded false, LoadedHeader, EventDataSize,
//            FullBlockCount, LastBlockSize, PlayPosition 0; SoundDevice None; the timer
//            service's TickRoutine, PreviousTimerHandler, FullPeriod, TickDivisor,
//            DivisorAccumulator, TickCountdown, TickBusy 0; LastTempoDivisor 0
//   platform the run-time stop hook cleared; the heap budget back to conventional memory
// The generator is left as it is: the map seeds it from the time of day at every start.
void ResetProgramState();

}  // namespace gamesupport
