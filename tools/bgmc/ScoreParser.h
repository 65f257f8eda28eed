// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the score language into a Score (docs/score.md describes it for musicians).
//
//   song title="..." bpm=84 ticks-per-beat=48 beats-per-bar=3 rhythm=on depth=0
//   instrument NAME feedback=3 additive=0
//     mod mult=1 vib=1 sustain=1 ksr=0 ksl=0 tl=42 ar=7 dr=2 sl=1 rr=5 ws=0
//     car ...
//   drum bass|snare|tom|cymbal|hihat pitch=A2 feedback=..   then mod/car (bass) or op lines
//   voice NAME channel=0 instrument=NAME gap=2     (channels=2,3 for a voice of chords)
//   voice NAME drums gap=2
//   section NAME
//     VOICE: notes...
//     tempo: =84 r:2. | =80 ...
//   end
//   play SECTION SECTION ...
//
// Notes: a pitch (C4, F#3, Bb5) or chord (G3+B3+D4) or rest (r), then :DURATION, where the
// duration is 1, 2, 4, 8, 16 or 32, a 't' for triplets and dots; a duration left out repeats the
// voice's last one. A trailing ~ ties the note into the next (same pitch, no new attack).
// !pp !p !mp !mf !f !ff or !NN (1..127) set the loudness, @NAME the instrument of the notes that
// follow, | checks that a whole bar has passed. Drum hits are bd sd tt cy hh, joined with +.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "tools/bgmc/Score.h"

namespace bgmc {

struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ScoreError naming the line (and, within a section, the voice) for anything it cannot
// read or the chip cannot play. Warnings, each naming its line, go to `warnings` when given.
Score ParseScore(const std::string& text, std::vector<std::string>* warnings = nullptr);

// "C4" is MIDI 60; -1 when the text is no pitch.
int ParsePitch(const std::string& text);
// The other way, with sharps: 61 is "C#4". For MIDI notes 12 to 127.
std::string PitchName(int midiNote);

}  // namespace bgmc
