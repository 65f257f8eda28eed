// SPDX-License-Identifier: GPL-2.0-or-later
// A song as the score file describes it: instruments as OPL2 patches, voices bound to chip
// channels, sections of notes per voice, and the order in which the sections play.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bgmc {

struct Operator {
    int am = 0;       // tremolo
    int vib = 0;      // vibrato
    int sustain = 0;  // 1: hold the sustain level while keyed (EG type)
    int ksr = 0;      // envelope scaling with pitch
    int mult = 1;     // frequency multiple (0 is one half)
    int ksl = 0;      // level scaling with pitch
    int tl = 0;       // attenuation, 0.75 dB steps
    int ar = 15, dr = 0, sl = 0, rr = 15;
    int ws = 0;  // waveform
};

struct Patch {
    std::string name;
    Operator mod;
    Operator car;
    int feedback = 0;
    int additive = 0;  // 0: the modulator modulates the carrier; 1: both sound
};

enum class Drum : std::uint8_t { HiHat = 0, Cymbal = 1, Tom = 2, Snare = 3, Bass = 4 };
constexpr int DrumCount = 5;

struct DrumPatch {
    bool defined = false;
    Patch patch;     // the bass drum uses both operators; the others their one (as `car`)
    int pitch = -1;  // MIDI note of the channel the drum sits on; -1 keeps it
};

struct Voice {
    std::string name;
    int line = 0;               // where the score declares it
    std::vector<int> channels;  // one per chord note; empty for the drum voice
    std::string patch;
    int gapTicks = 2;  // silence before the next note starts, so it strikes anew
    bool drums = false;
};

// One note, chord, rest or drum hit of a voice, relative to its section's start.
struct Note {
    int line = 0;
    int startTicks = 0;
    int lengthTicks = 0;
    std::vector<int> pitches;  // MIDI notes; empty: a rest
    int drumMask = 0;          // drum voice: bit per Drum
    int velocity = 100;
    bool tiedToNext = false;
    std::string patchChange;  // switch the voice's instrument before this note
};

struct TempoMark {
    int startTicks = 0;
    double bpm = 0;
};

struct Section {
    std::string name;
    int lengthTicks = 0;
    std::map<std::string, std::vector<Note>> notes;
    std::vector<TempoMark> tempo;
};

struct Score {
    std::string title;
    double bpm = 90;
    int ticksPerBeat = 48;
    int beatsPerBar = 4;
    bool rhythm = false;
    int depth = 0;  // register 0xBD's deep tremolo (bit 1) and deep vibrato (bit 0)
    std::map<std::string, Patch> patches;
    DrumPatch drums[DrumCount];
    std::vector<Voice> voices;
    std::map<std::string, Section> sections;
    std::vector<std::string> order;
    std::vector<int> orderLines;  // the play line of each entry of order, where there is one
};

}  // namespace bgmc
