// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/GmPatches.h"

#include <array>

namespace bgmc {

namespace {

// Fields in the order of Operator: am, vib, sustain, ksr, mult, ksl, tl, ar, dr, sl, rr, ws.
Patch Make(const char* name, int feedback, int additive, Operator mod, Operator car) {
    Patch p;
    p.name = name;
    p.mod = mod;
    p.car = car;
    p.feedback = feedback;
    p.additive = additive;
    return p;
}

// Each family's character: how it starts (attack), whether it holds (sustain) or dies away,
// and how bright it is (the modulator's level and multiple, the feedback).
const std::array<Patch, GmFamilyCount>& Families() {
    static const std::array<Patch, GmFamilyCount> families = {
        // Struck and decaying, bright at first.
        Make("piano", 4, 0, {0, 0, 0, 1, 1, 1, 30, 15, 3, 6, 5, 0},
             {0, 0, 0, 1, 1, 0, 0, 15, 2, 5, 5, 0}),
        // Bells and mallets: an inharmonic modulator that dies quickly.
        Make("chromatic", 2, 0, {0, 0, 0, 0, 7, 0, 36, 15, 5, 9, 5, 0},
             {0, 0, 0, 0, 2, 0, 2, 15, 4, 7, 5, 0}),
        // Two sounding operators an octave apart, held.
        Make("organ", 0, 1, {0, 1, 1, 0, 2, 0, 8, 14, 1, 1, 9, 0},
             {0, 1, 1, 0, 1, 0, 2, 14, 1, 1, 9, 0}),
        // Plucked: a bright start, no sustain.
        Make("guitar", 5, 0, {0, 0, 0, 0, 2, 0, 28, 15, 5, 8, 6, 0},
             {0, 0, 0, 0, 1, 0, 2, 15, 3, 6, 6, 0}),
        // Round and firm.
        Make("bass", 5, 0, {0, 0, 0, 0, 1, 0, 22, 15, 5, 5, 8, 0},
             {0, 0, 1, 0, 1, 0, 0, 15, 3, 4, 8, 0}),
        // Bowed: a soft attack, held, with vibrato.
        Make("strings", 3, 0, {0, 1, 1, 0, 1, 0, 30, 6, 1, 1, 5, 0},
             {0, 1, 1, 0, 1, 0, 4, 6, 1, 1, 5, 0}),
        // Many players: slower still, and darker.
        Make("ensemble", 2, 0, {0, 1, 1, 0, 1, 0, 34, 5, 1, 2, 4, 0},
             {0, 1, 1, 0, 1, 0, 3, 5, 1, 1, 4, 0}),
        // Blown hard: much feedback, a quick swell.
        Make("brass", 6, 0, {0, 1, 1, 0, 1, 0, 22, 7, 2, 2, 7, 0},
             {0, 1, 1, 0, 1, 0, 2, 7, 1, 1, 7, 0}),
        // Reedy: a half-sine modulator.
        Make("reed", 6, 0, {0, 1, 1, 0, 1, 0, 27, 9, 3, 2, 7, 1},
             {0, 1, 1, 0, 1, 0, 0, 8, 2, 2, 7, 0}),
        // Flutes: nearly a pure tone.
        Make("pipe", 5, 0, {0, 1, 1, 0, 1, 0, 38, 8, 4, 2, 6, 0},
             {0, 1, 1, 0, 1, 0, 0, 7, 2, 1, 7, 0}),
        // Synth lead: bright, immediate, held.
        Make("lead", 7, 0, {0, 0, 1, 0, 1, 0, 24, 15, 0, 0, 7, 0},
             {0, 0, 1, 0, 1, 0, 0, 15, 0, 0, 7, 1}),
        // Synth pad: slow in, slow out.
        Make("pad", 3, 0, {0, 1, 1, 0, 2, 0, 36, 4, 1, 2, 3, 0},
             {1, 1, 1, 0, 1, 0, 2, 4, 1, 1, 3, 0}),
        // Synth effects: a wobbling, brighter pad.
        Make("effects", 4, 0, {1, 0, 1, 0, 3, 0, 28, 6, 2, 3, 4, 0},
             {0, 1, 1, 0, 1, 0, 4, 6, 2, 2, 4, 0}),
        // Sitar, koto, banjo: plucked and twangy.
        Make("ethnic", 5, 0, {0, 0, 0, 0, 2, 0, 28, 15, 6, 9, 6, 0},
             {0, 0, 0, 0, 1, 0, 4, 15, 5, 6, 6, 0}),
        // Pitched percussion: a short knock.
        Make("percussive", 3, 0, {0, 0, 0, 0, 5, 0, 30, 15, 8, 10, 8, 0},
             {0, 0, 0, 0, 1, 0, 2, 15, 7, 9, 8, 0}),
        // Sound effects: noisy, with a high modulator and full feedback.
        Make("soundfx", 7, 0, {0, 0, 1, 0, 11, 0, 10, 12, 4, 4, 6, 0},
             {0, 0, 1, 0, 1, 0, 6, 12, 4, 4, 6, 0}),
    };
    return families;
}

}  // namespace

const Patch& GmFamilyPatch(int family) {
    return Families()[static_cast<std::size_t>(family) % GmFamilyCount];
}

// A little below the melodic patches: a drum's strike is its loudest moment, and it falls on
// the beats where the other voices start too.
void SetGmDrums(Score& score) {
    auto set = [&score](Drum drum, int pitch, Patch patch) {
        DrumPatch& d = score.drums[static_cast<int>(drum)];
        d.defined = true;
        d.patch = patch;
        d.pitch = pitch;
    };
    set(Drum::Bass, 36,
        Make("bass", 5, 0, {0, 0, 0, 0, 0, 0, 14, 15, 7, 8, 8, 0},
             {0, 0, 0, 0, 1, 0, 6, 15, 6, 6, 7, 0}));
    set(Drum::Snare, 55, Make("snare", 0, 0, {}, {0, 0, 0, 0, 1, 0, 7, 15, 8, 7, 8, 0}));
    set(Drum::HiHat, -1, Make("hihat", 0, 0, {}, {0, 0, 0, 0, 1, 0, 12, 15, 9, 8, 9, 0}));
    set(Drum::Tom, 50, Make("tom", 0, 0, {}, {0, 0, 0, 0, 1, 0, 7, 15, 7, 6, 7, 0}));
    set(Drum::Cymbal, -1, Make("cymbal", 0, 0, {}, {0, 0, 0, 0, 1, 0, 10, 15, 4, 5, 5, 0}));
}

std::optional<Drum> GmDrum(int key) {
    switch (key) {
        case 35:  // acoustic bass drum
        case 36:  // bass drum
            return Drum::Bass;
        case 37:  // side stick
        case 38:  // snare
        case 39:  // hand clap
        case 40:  // electric snare
            return Drum::Snare;
        case 41:
        case 43:
        case 45:
        case 47:
        case 48:
        case 50:  // the six toms
            return Drum::Tom;
        case 42:  // closed hi-hat
        case 44:  // pedal hi-hat
        case 46:  // open hi-hat
        case 54:  // tambourine
        case 70:  // maracas
            return Drum::HiHat;
        case 49:
        case 51:
        case 52:
        case 53:
        case 55:
        case 57:
        case 59:  // cymbals and rides
            return Drum::Cymbal;
        default:
            return std::nullopt;
    }
}

}  // namespace bgmc
