// SPDX-License-Identifier: GPL-2.0-or-later
// Our OPL2 sounds for General MIDI: one patch per family of eight programs, and the rhythm-mode
// drum that stands in for each percussion key.
#pragma once

#include <optional>

#include "tools/bgmc/Score.h"

namespace bgmc {

constexpr int GmFamilyCount = 16;

inline int GmFamily(int program) {
    return program / 8 % GmFamilyCount;
}

// The family's patch, named after it ("piano", "organ", ...).
const Patch& GmFamilyPatch(int family);

// The five drum patches, with the pitches of the channels they sit on.
void SetGmDrums(Score& score);

// The drum for a key of the percussion channel; none for keys with no drum of the chip near it.
std::optional<Drum> GmDrum(int key);

}  // namespace bgmc
