// SPDX-License-Identifier: GPL-2.0-or-later
// What the import takes from a Standard MIDI File (type 0 or 1), read through libsmf: the notes
// with their programs, the tempo map, the metre and the length, and a count of what it does not
// take.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace bgmc {

constexpr int MidiPercussionChannel = 9;  // "channel 10" to a musician

struct MidiNote {
    int startPulses = 0;
    int endPulses = 0;
    int channel = 0;  // 0..15
    int key = 60;
    int velocity = 100;
    int program = 0;  // the channel's program when the note starts
};

struct MidiTempo {
    int pulses = 0;
    double bpm = 120;
};

struct MidiSong {
    int format = 0;
    int ppqn = 96;
    int beatsPerBar = 4;           // in quarter notes, from the first time signature
    int lengthPulses = 0;          // to the last end of a track with notes
    std::string title;             // the first track's name, if any
    std::vector<MidiNote> notes;   // in order of their start
    std::vector<MidiTempo> tempo;  // the first at pulse 0
    // Left out of the notes: pitch bends away from the centre, controllers by number, and
    // aftertouch.
    int pitchBends = 0;
    std::map<int, int> controllers;
    int aftertouch = 0;
};

struct MidiError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws MidiError, naming the file, when it cannot be read, is of type 2, counts time in SMPTE
// frames, or holds more than a song can (see MidiCensus.h).
MidiSong ReadMidiFile(const std::string& fileName);
// The same for the bytes of a file already read. The census refuses every damaged track it
// knows libsmf to stop on; for what it may not know, libsmf reads the file once in a child
// process first. The fuzz target reads without that trial, so that any input libsmf would
// stop on is found and becomes a case of the census.
enum class LibsmfTrial : std::uint8_t { InChild, None };
MidiSong ReadMidiBytes(const std::string& fileName, std::span<const std::uint8_t> bytes,
                       LibsmfTrial trial = LibsmfTrial::InChild);

}  // namespace bgmc
