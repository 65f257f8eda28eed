// SPDX-License-Identifier: GPL-2.0-or-later
// The floor for the game at rest with its song playing: an SDL program that plays the same song
// on the same FM chip from its audio callback, in the same format and buffer size as the game,
// and does nothing else. The song's register writes are taken once, before the device opens,
// from the game's own sequencer with the chip off the bus; the callback only applies them at
// their samples and renders.
//
//   floor_song [--opl nuked|mame] [--buffer SAMPLES] [--seconds N]
//
// It plays until killed without --seconds. --buffer sets the device's buffer (2,048 samples, as
// the game's, unless told), to weigh what SDL's audio thread costs at each size.
#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "music/Song.h"
#include "platform/Machine.h"
#include "platform/OplEmulator.h"
#include "platform/SoundSystem.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

constexpr Uint16 GameBufferSamples = 2048;  // as the game's audio device

struct Write {
    std::uint64_t sample = 0;
    std::uint8_t reg = 0;
    std::uint8_t value = 0;
};

struct Pass {
    std::vector<Write> writes;
    std::uint64_t samples = 0;
};

// One pass of the song as register writes stamped with their samples, from the start to the
// sample its end marker sends it back to the beginning.
Pass RecordPass(const std::string& songFile) {
    Pass pass;
    bgmplay::OfflineChain chain;
    platform::SoundSystem& sound = chain.Sound();
    int address = 0;
    platform::Machine::Current().Ports().SetTracer([&](const platform::PortAccess& a) {
        if (!a.write) return;
        if (a.port == platform::OplAddressPort) address = a.value;
        if (a.port == platform::OplDataPort) {
            pass.writes.push_back(
                {sound.SamplesRendered(), static_cast<std::uint8_t>(address), a.value});
        }
    });
    if (!chain.Start(songFile)) {
        std::fprintf(stderr, "floor_song: cannot load %s\n", songFile.c_str());
        std::exit(1);
    }
    sound.DetachSoundDevices();  // nothing to render: the pass goes by quickly
    bool started = false;
    for (std::uint64_t limit = 0; limit < 49'716ull * 600; limit += 256) {
        sound.AdvanceSamples(256);
        if (PlayPosition != 0) {
            started = true;
        } else if (started) {
            break;
        }
    }
    pass.samples = sound.SamplesRendered();
    platform::Machine::Current().Ports().SetTracer(nullptr);
    return pass;
}

struct Player {
    Pass pass;
    platform::Opl2 chip;
    std::size_t next = 0;        // the next write of the pass
    std::uint64_t position = 0;  // samples into the pass
};

void Callback(void* user, Uint8* stream, int bytes) {
    auto& p = *static_cast<Player*>(user);
    std::span out(reinterpret_cast<std::int16_t*>(stream),
                  static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
    while (!out.empty()) {
        while (p.next < p.pass.writes.size() && p.pass.writes[p.next].sample <= p.position) {
            p.chip.WriteRegister(p.pass.writes[p.next].reg, p.pass.writes[p.next].value);
            ++p.next;
        }
        std::uint64_t until = p.pass.samples;
        if (p.next < p.pass.writes.size()) until = p.pass.writes[p.next].sample;
        const auto n = static_cast<std::size_t>(
            std::min<std::uint64_t>(out.size(), std::max<std::uint64_t>(1, until - p.position)));
        p.chip.Render(out.data(), n);
        out = out.subspan(n);
        p.position += n;
        if (p.position >= p.pass.samples) {
            p.position = 0;
            p.next = 0;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    Uint16 bufferSamples = GameBufferSamples;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--opl") == 0) {
            const auto emulator = platform::ParseOplEmulator(argv[i + 1]);
            if (!emulator) return 2;
            platform::SelectOplEmulator(*emulator);
        } else if (std::strcmp(argv[i], "--buffer") == 0) {
            bufferSamples = static_cast<Uint16>(std::atoi(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--seconds") == 0) {
            seconds = std::atof(argv[i + 1]);
        }
    }
    auto player = std::make_unique<Player>();
    player->pass = RecordPass(std::string(KUVO_RUN_DIR) + "/Kuvo.BGM");

    // The main thread only waits, for the time asked or for a signal to end: blocked here so
    // that the audio thread never takes them, then waited for below.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "floor_song: SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(platform::OplSampleRateHz);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = bufferSamples;
    wanted.callback = Callback;
    wanted.userdata = player.get();
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::fprintf(stderr, "floor_song: no audio device: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    std::fprintf(stderr, "floor_song: %zu writes over %.1f s, %s driver, %u samples, %s\n",
                 player->pass.writes.size(),
                 static_cast<double>(player->pass.samples) / platform::OplSampleRateHz,
                 SDL_GetCurrentAudioDriver(), static_cast<unsigned>(obtained.samples),
                 std::string(platform::OplEmulatorName(platform::SelectedOplEmulator())).c_str());
    SDL_PauseAudioDevice(device, 0);
    if (seconds > 0) {
        timespec wait{};
        wait.tv_sec = static_cast<time_t>(seconds);
        wait.tv_nsec = static_cast<long>((seconds - static_cast<double>(wait.tv_sec)) * 1e9);
        while (sigtimedwait(&ending, nullptr, &wait) < 0 && errno == EINTR) {
        }
    } else {
        int signal = 0;
        sigwait(&ending, &signal);
    }
    SDL_CloseAudioDevice(device);
    SDL_Quit();
    return 0;
}
