// SPDX-License-Identifier: GPL-2.0-or-later
// Sound hardware detection and the one way to write an FM register.
#pragma once

#include <cstdint>

enum class SoundDeviceType : std::uint8_t {
    None = 0,          // neither test found hardware: music stays off for the whole run
    AdLib = 1,         // the OPL2 status test passed, no DSP answered
    SoundBlaster = 2,  // a DSP answered its reset probe
};

// Set once by DetectSoundDevice.
extern SoundDeviceType SoundDevice;

constexpr std::uint16_t OplAddressPort = 0x388;  // write: register number; read: status
constexpr std::uint16_t OplDataPort = 0x389;

// Writes one OPL2 register with the chip's settle delays made of status reads.
void OplWrite(std::uint8_t reg, std::uint8_t value);
// True when the chip's status byte reads as a YM3812's (low three bits 110).
bool DetectOpl2();
// True when a Sound Blaster DSP at one of the bases 0x210..0x260 answers its reset with 0xAA.
bool ProbeSoundBlaster();
// Sets SoundDevice and makes the sequencer the timer service's tick routine.
void DetectSoundDevice();
