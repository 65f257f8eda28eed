// SPDX-License-Identifier: GPL-2.0-or-later
// The audio device for the SDL host and the command-line player: mono 16-bit at the chip's own
// rate, which SDL converts to whatever the device plays, in buffers of about 20 ms.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <span>

#include "platform/SoundOutput.h"
#include "platform/SoundSystem.h"

namespace platform {

namespace {

constexpr Uint16 BufferSamples = 1024;  // about 20.6 ms at 49,716 Hz

SDL_AudioDeviceID Device = 0;
std::atomic<bool> Muted = false;
std::atomic<int> VolumePercent = 100;

std::mutex TapLock;
bool Tapping = false;
std::vector<std::int16_t> Tapped;

void RenderCallback(void*, Uint8* stream, int bytes) {
    const std::span samples(reinterpret_cast<std::int16_t*>(stream),
                            static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    if (SoundSystem::Exists()) {
        SoundSystem::Current().RenderSamples(samples);
    } else {
        std::fill(samples.begin(), samples.end(), std::int16_t{0});
    }
    const int volume = Muted ? 0 : VolumePercent.load();
    if (volume < 100) {
        for (std::int16_t& s : samples) s = static_cast<std::int16_t>(s * volume / 100);
    }
    std::lock_guard lock(TapLock);
    if (Tapping) Tapped.insert(Tapped.end(), samples.begin(), samples.end());
}

// ALSA reports every card it cannot find on standard error before SDL moves on; on a machine
// without sound that is a screenful of noise for one plain fact, which the host says itself.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&QuietAlsa);
    }
    // Left loaded: SDL uses the same library, and the handler must outlive it.
}

}  // namespace

bool OpenSound() {
    if (Device != 0) {
        return true;
    }
    SilenceAlsa();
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

bool SoundOpen() {
    return Device != 0;
}

int SoundRateHz() {
    return static_cast<int>(OplSampleRateHz);
}

void SetSoundMuted(bool muted) {
    Muted = muted;
}

void SetSoundVolume(int percent) {
    VolumePercent = std::clamp(percent, 0, 100);
}

int SoundVolume() {
    return VolumePercent;
}

void SetSoundPaused(bool paused) {
    // SDL takes the device's lock here, so a callback in progress finishes first.
    if (Device != 0) SDL_PauseAudioDevice(Device, paused ? 1 : 0);
}

void StartSoundTap() {
    std::lock_guard lock(TapLock);
    Tapped.clear();
    Tapping = true;
}

std::vector<std::int16_t> TakeSoundTap() {
    std::lock_guard lock(TapLock);
    std::vector<std::int16_t> taken;
    taken.swap(Tapped);
    return taken;
}

void StopSoundTap() {
    std::lock_guard lock(TapLock);
    Tapping = false;
}

}  // namespace platform
