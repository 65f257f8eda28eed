// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/AudioThread.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace gamesupport {

AudioThread::AudioThread(platform::SoundSystem& sound, int speedUp, std::size_t bufferSamples)
    : thread_([this, &sound, speedUp, bufferSamples] { Render(sound, speedUp, bufferSamples); }) {}

AudioThread::~AudioThread() {
    stop_ = true;
    thread_.join();
}

void AudioThread::Render(platform::SoundSystem& sound, int speedUp, std::size_t bufferSamples) {
    // Rendering takes the audio chain's lock for a whole stretch of samples; a thread that asked
    // for buffer after buffer without pause would keep the program's port writes out for ever.
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bufferSamples) /
                                      platform::OplSampleRateHz / speedUp));
    std::vector<std::int16_t> buffer(bufferSamples);
    auto next = std::chrono::steady_clock::now();
    while (!stop_.load()) {
        sound.RenderSamples(buffer);
        if (!heard_.load() &&
            std::any_of(buffer.begin(), buffer.end(), [](std::int16_t s) { return s != 0; })) {
            heard_ = true;
        }
        buffers_.fetch_add(1);
        next += period;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace gamesupport
