// SPDX-License-Identifier: GPL-2.0-or-later
// A PC without a window for playing songs offline: the headless machine with its audio chain,
// the sound devices attached, found by the game's own detection, and the song started by the
// game's own StartSong. Rendering runs the PIT, the timer service and the sequencer on the
// calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/HeadlessHost.h"
#include "platform/SoundSystem.h"

namespace bgmplay {

class OfflineChain {
  public:
    OfflineChain();
    ~OfflineChain();
    OfflineChain(const OfflineChain&) = delete;
    OfflineChain& operator=(const OfflineChain&) = delete;

    // False when the song does not load (missing, too large for the heap, or malformed).
    bool Start(const std::string& fileName);
    // True once the sequencer has played the end marker of the song started last.
    bool PassEnded() const;
    void Render(std::span<std::int16_t> out) { sound_->RenderSamples(out); }
    // Renders until the sequencer has played the end marker (or `limitSamples` passed) and
    // returns how many samples that took, to the sample of the end marker. `out` receives them
    // when it is given.
    std::uint64_t RenderPass(std::uint64_t limitSamples, std::vector<std::int16_t>* out);

    platform::SoundSystem& Sound() { return *sound_; }

    // Hands every OPL2 register write from now on to `sink`, stamped with the sample at which
    // it takes effect (set it before Start to see the song's own set-up).
    using OplWriteSink =
        std::function<void(std::uint64_t sample, std::uint8_t reg, std::uint8_t value)>;
    void TapOplWrites(OplWriteSink sink);

  private:
    platform::HeadlessHost host_;
    std::optional<platform::SoundSystem> ownSound_;
    platform::SoundSystem* sound_ = nullptr;
    std::uint8_t oplAddress_ = 0;
};

struct Levels {
    int peak = 0;             // largest magnitude
    double rms = 0;           // root mean square
    std::size_t clipped = 0;  // samples at full scale
};

Levels MeasureLevels(std::span<const std::int16_t> samples);
double Decibels(double magnitude);  // relative to full scale (32,768)

// A mono 16-bit PCM WAV file, through files::AtomicFile. An empty string, or what failed.
std::string WriteWav(const std::string& fileName, std::span<const std::int16_t> samples,
                     std::uint32_t rateHz);

}  // namespace bgmplay
