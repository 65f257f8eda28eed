// SPDX-License-Identifier: GPL-2.0-or-later
// What the compiler knows of the OPL2's registers.
#pragma once

#include <cmath>
#include <cstdint>

#include "tools/bgmc/Score.h"

namespace bgmc {

constexpr double ChipRateHz = 49'716.0;
// The first of a channel's two operators; the second (the carrier) is 3 further on.
constexpr int ModulatorOffset[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
constexpr std::uint8_t KeyOnBit = 0x20;
constexpr std::uint8_t RhythmBit = 0x20;

struct FNumber {
    int fnum = 0;   // 0..1023
    int block = 0;  // octave, 0..7
};

inline double PitchHz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// The block that keeps the F-number largest (finest) below 1024. A pitch above the chip's
// range gets its highest frequency (see ChipPlays).
inline FNumber FNumberFor(int midiNote) {
    const double hz = PitchHz(midiNote);
    for (int block = 0; block < 8; ++block) {
        const long fnum = std::lround(hz * std::pow(2.0, 20 - block) / ChipRateHz);
        if (fnum < 1024) {
            return {static_cast<int>(fnum), block};
        }
    }
    return {1023, 7};
}

inline double FrequencyOf(FNumber f) {
    return f.fnum * ChipRateHz / std::pow(2.0, 20 - f.block);
}

// False for a pitch the chip cannot reach: the highest is F#8 (block 7, F-number 975); G8 would
// need an F-number past 1023.
inline bool ChipPlays(int midiNote) {
    return std::lround(PitchHz(midiNote) * std::pow(2.0, 20 - 7) / ChipRateHz) < 1024;
}

inline std::uint8_t FrequencyLow(FNumber f) {
    return static_cast<std::uint8_t>(f.fnum & 0xFF);
}
inline std::uint8_t KeyBlockHigh(FNumber f, bool keyOn) {
    return static_cast<std::uint8_t>((keyOn ? KeyOnBit : 0) | f.block << 2 | f.fnum >> 8);
}

inline std::uint8_t Characteristic(const Operator& op) {
    return static_cast<std::uint8_t>(op.am << 7 | op.vib << 6 | op.sustain << 5 | op.ksr << 4 |
                                     op.mult);
}
inline std::uint8_t Level(const Operator& op, int extraAttenuation) {
    const int tl = op.tl + extraAttenuation > 63 ? 63 : op.tl + extraAttenuation;
    return static_cast<std::uint8_t>(op.ksl << 6 | tl);
}
inline std::uint8_t AttackDecay(const Operator& op) {
    return static_cast<std::uint8_t>(op.ar << 4 | op.dr);
}
inline std::uint8_t SustainRelease(const Operator& op) {
    return static_cast<std::uint8_t>(op.sl << 4 | op.rr);
}
inline std::uint8_t FeedbackConnection(const Patch& p) {
    return static_cast<std::uint8_t>(p.feedback << 1 | p.additive);
}

}  // namespace bgmc
