// SPDX-License-Identifier: GPL-2.0-or-later
// What the desktop host does with the sound on its way to the audio device (opened by
// OpenSound in SoundSystem.h): mute, volume, a tap of the samples heard for a WAV capture, and
// a pause that stops the whole audio chain, so the timer and the clock stop with it.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Whether the sound plays: to the device OpenSound found, or, with none, into the silent sink
// that clocks the machine in its place. And the rate the samples reach it at (the chip's own;
// the audio library converts to the hardware's).
bool SoundOpen();
int SoundRateHz();

void SetSoundMuted(bool muted);
// 0..100 per cent.
void SetSoundVolume(int percent);
int SoundVolume();

// While paused no sample is rendered: the PIT, IRQ0 and everything it drives stand still.
// Returns only once no render is in progress.
void SetSoundPaused(bool paused);

// The tap: from Start, every sample the device is handed (after mute and volume) is kept
// until taken; Stop ends it. Take moves out what was kept so far.
void StartSoundTap();
std::vector<std::int16_t> TakeSoundTap();
void StopSoundTap();

}  // namespace platform
