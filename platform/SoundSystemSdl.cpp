// SPDX-License-Identifier: GPL-2.0-or-later
// The audio device for the SDL host and the command-line player: mono 16-bit at the chip's own
// rate, which SDL converts to whatever the device plays, in buffers of about 41 ms.
//
// The device is never closed: closing makes SDL wait out two of its buffers, and after a failed
// open, shutting the audio library down waits for ALSA's device watcher, which sleeps in steps
// of 100 ms. CloseSound stops the callback instead and leaves the device to the end of the
// process, silent.
//
// A machine without an audio device still has its sound card: a silent sink stands in for the
// device and takes the same buffers at the same rate from the host's clock, so the timer, the
// BIOS clock and the song run as they would, into nothing (and a WAV capture still records).
#include <SDL.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>

#include "platform/SoundOutput.h"
#include "platform/SoundSystem.h"

namespace platform {

namespace {

// Emulated time follows the samples, so the size moves no interrupt; SDL's audio thread wakes
// half as often as at 1,024 samples, and costs about half as much.
constexpr Uint16 BufferSamples = 2048;  // about 41 ms at 49,716 Hz

// The device while it plays; Parked holds it while stopped by CloseSound.
std::mutex DeviceLock;
std::atomic<SDL_AudioDeviceID> Device = 0;
SDL_AudioDeviceID Parked = 0;
bool PauseWanted = false;
// Joined at the latest when the process ends, wherever it ends from.
struct OpenerThread {
    std::thread thread;
    ~OpenerThread() {
        if (thread.joinable()) thread.join();
    }
} Opener;
std::atomic<SoundOpening> Opening = SoundOpening::NotStarted;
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

// Hands the callback a buffer whenever the host's clock says a device would have taken one.
// Paused time is not caught up afterwards, as a paused device does not either.
class SilentSink {
  public:
    void Start() {
        std::lock_guard lock(lock_);
        if (thread_.joinable()) return;
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
    }
    void Stop() {
        {
            std::lock_guard lock(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    bool Running() {
        std::lock_guard lock(lock_);
        return thread_.joinable() && !stop_;
    }
    // Returns once no buffer is being rendered.
    void SetPaused(bool paused) {
        {
            std::lock_guard lock(lock_);
            paused_ = paused;
        }
        wake_.notify_all();
    }
    ~SilentSink() { Stop(); }

  private:
    using Clock = std::chrono::steady_clock;

    void Run() {
        std::vector<std::int16_t> buffer(BufferSamples);
        const auto bytes = static_cast<int>(buffer.size() * sizeof(std::int16_t));
        std::unique_lock lock(lock_);
        auto start = Clock::now();
        std::uint64_t taken = 0;  // buffers since `start`
        while (!stop_) {
            if (paused_) {
                wake_.wait(lock, [this] { return stop_ || !paused_; });
                start = Clock::now();
                taken = 0;
                continue;
            }
            const auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            double(taken) * BufferSamples / OplSampleRateHz));
            if (wake_.wait_until(lock, due, [this] { return stop_ || paused_; })) continue;
            // The lock is held through the render, so a pause returns only once it is done.
            RenderCallback(nullptr, reinterpret_cast<Uint8*>(buffer.data()), bytes);
            ++taken;
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::thread thread_;
    bool stop_ = false;
    bool paused_ = false;
};

SilentSink Silent;

// ALSA reports every card it cannot find on standard error before SDL moves on; on a machine
// without sound that is a screenful of noise for one plain fact, which the host says itself.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
#ifndef _WIN32  // no ALSA there
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (alsa == nullptr) alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&QuietAlsa);
    }
    // Left loaded: SDL uses the same library, and the handler must outlive it.
#endif
}

// The device playing through the callback, or 0. Never shuts the audio library down: see above.
SDL_AudioDeviceID OpenDevice() {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(OplSampleRateHz);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = BufferSamples;
    wanted.callback = RenderCallback;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL resamples from 49,716 Hz to the device's own rate itself.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

// Starts the callback unless a pause was asked for meanwhile.
void Play(SDL_AudioDeviceID device) {
    std::lock_guard lock(DeviceLock);
    Device = device;
    SDL_PauseAudioDevice(device, PauseWanted ? 1 : 0);
}

}  // namespace

bool OpenSound() {
    if (Device != 0) {
        return true;
    }
    const SDL_AudioDeviceID device = Parked != 0 ? Parked : OpenDevice();
    if (device == 0) {
        return false;
    }
    Parked = 0;
    SoundSystem::Current().AttachSoundDevices();
    Play(device);
    return true;
}

void StartOpeningSound() {
    if (Opening != SoundOpening::NotStarted) {
        return;
    }
    Opening = SoundOpening::Opening;
    Opener.thread = std::thread([] {
        const SDL_AudioDeviceID device = OpenDevice();
        if (device != 0) {
            Play(device);
        } else {
            std::lock_guard lock(DeviceLock);
            Silent.SetPaused(PauseWanted);
            Silent.Start();
        }
        Opening = device != 0 ? SoundOpening::Open : SoundOpening::Failed;
        // SDL keeps this thread's error text (a failed opening sets one) in storage it frees
        // by itself only for the threads it made.
        SDL_TLSCleanup();
    });
}

SoundOpening SoundOpeningState() {
    return Opening;
}

SoundOpening FinishOpeningSound() {
    if (Opener.thread.joinable()) {
        Opener.thread.join();
    }
    return Opening;
}

void CloseSound() {
    FinishOpeningSound();
    if (Silent.Running()) {
        Silent.Stop();
        if (SoundSystem::Exists()) SoundSystem::Current().DetachSoundDevices();
    }
    const SDL_AudioDeviceID device = Device;
    if (device == 0) {
        return;
    }
    // Pausing waits for a callback in progress, so no render runs after this line.
    SDL_PauseAudioDevice(device, 1);
    Device = 0;
    Parked = device;
    if (SoundSystem::Exists()) {
        SoundSystem::Current().DetachSoundDevices();
    }
}

bool SoundOpen() {
    return Device != 0 || Silent.Running();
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
    std::lock_guard lock(DeviceLock);
    PauseWanted = paused;
    Silent.SetPaused(paused);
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
