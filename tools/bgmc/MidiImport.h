// SPDX-License-Identifier: GPL-2.0-or-later
// Turns a MIDI song into a Score for the chip: its notes shared among the OPL2's channels, the
// programs played by our family patches, the percussion by the rhythm-mode drums, the tempo map
// as tempo marks, and the whole song as the loop.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/bgmc/MidiFile.h"
#include "tools/bgmc/Score.h"

namespace bgmc {

// The score's clock: 240 ticks a beat puts the player's rate at the tempo itself, so every
// whole bpm is exact. Notes fall on a twelfth of a beat (20 ticks), the finest step that every
// length of the score language can spell.
constexpr int ImportTicksPerBeat = 240;
constexpr int ImportGridTicks = 20;

struct ImportOptions {
    bool rhythm = true;  // the drums when the song has percussion; false: nine melodic voices
};

struct ImportReport {
    int melodicVoices = 0;  // chip channels that play notes
    bool drums = false;
    int notes = 0;          // melodic notes in the file
    int drumHits = 0;       // percussion notes played by a drum
    int stolen = 0;         // notes cut short for a newer one, for want of a voice
    int dropped = 0;        // notes left out: stolen before they sounded long enough
    int unmappedDrums = 0;  // percussion notes with no drum of the chip (by key below)
    std::map<int, int> unmappedKeys;
    int percussionWithoutDrums = 0;  // percussion notes with rhythm mode off
    int transposed = 0;              // notes outside the chip's range, moved by octaves
    int tempoClamped = 0;            // tempos outside 20..400 bpm
    int pitchBends = 0;
    std::map<int, int> controllers;
    int aftertouch = 0;
    std::vector<std::string> Lines() const;  // what it did and what it left out, for people
};

Score ImportMidi(const MidiSong& song, const ImportOptions& options, ImportReport& report);

}  // namespace bgmc
