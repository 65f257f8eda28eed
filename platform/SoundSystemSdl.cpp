// SPDX-License-Identifier: GPL-2.0-or-later
// The audio device for the SDL host and the command-line player: mono 16-bit at the chip's own
// rate, which SDL converts to whatever the device plays, in buffers of about 20 ms.
#include <SDL.h>

#include <span>

#include "platform/SoundSystem.h"

namespace platform {

namespace {

constexpr Uint16 BufferSamples = 1024;  // about 20.6 ms at 49,716 Hz

SDL_AudioDeviceID Device = 0;

void RenderCallback(void*, Uint8* stream, int bytes) {
    const std::span samples(reinterpret_cast<std::int16_t*>(stream),
                            static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    if (SoundSystem::Exists()) {
        SoundSystem::Current().RenderSamples(samples);
    } else {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
    }
}

}  // namespace

bool OpenSound() {
    if (Device != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(OplSampleRateHz);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BufferSamples;
    wanted.callback = RenderCallback;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL resamples from 49,716 Hz to the device's own rate itself.
    Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SoundSystem::Current().AttachSoundDevices();
    SDL_PauseAudioDevice(Device, 0);
    return true;
}

void CloseSound() {
    if (Device == 0) {
        return;
    }
    // Closing waits for a callback in progress, so no render runs after this line.
    SDL_CloseAudioDevice(Device);
    Device = 0;
    if (SoundSystem::Exists()) {
        SoundSystem::Current().DetachSoundDevices();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
