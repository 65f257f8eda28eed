// SPDX-License-Identifier: GPL-2.0-or-later
// A second thread that renders the sound the way the desktop's audio callback does: buffer
// after buffer through SoundSystem::RenderSamples, which runs the timer and delivers IRQ0 on
// that thread, while the program runs on the thread that made it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "platform/SoundSystem.h"

namespace gamesupport {

class AudioThread {
  public:
    // Starts rendering at once, in buffers of `bufferSamples` (the desktop's is 1,024), asking
    // for each next buffer `speedUp` times sooner than a device playing them would.
    explicit AudioThread(platform::SoundSystem& sound, int speedUp = 8,
                         std::size_t bufferSamples = 1024);
    // Stops after the buffer in progress, like closing the audio device.
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    std::uint64_t Buffers() const { return buffers_.load(); }
    // True once any rendered sample was not silence.
    bool HeardSound() const { return heard_.load(); }

  private:
    void Render(platform::SoundSystem& sound, int speedUp, std::size_t bufferSamples);

    std::atomic<bool> stop_ = false;
    std::atomic<std::uint64_t> buffers_ = 0;
    std::atomic<bool> heard_ = false;
    std::thread thread_;
};

}  // namespace gamesupport
