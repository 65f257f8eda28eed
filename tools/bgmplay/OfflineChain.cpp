// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmplay/OfflineChain.h"

#include <atomic>
#include <cmath>

#include "common/AtomicFile.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"
#include "platform/Platform.h"

namespace bgmplay {

namespace {

// The end marker leaves the play position at 0 for the length of its own delay, often shorter
// than a buffer of samples: the sequencer is watched to see the pass end at its very sample.
TickRoutineFunction WatchedRoutine = nullptr;
// The tick routine takes no arguments, so what WatchPass needs lies at file scope. It therefore
// describes the chain started last, not each chain separately.
platform::SoundSystem* WatchedSound = nullptr;
// Atomic because a caller may poll PassEnded on one thread while another renders and runs the
// sequencer.
std::atomic<bool> PassDone = false;
std::atomic<std::uint64_t> PassEndSample = 0;

// Stands in for the sequencer's tick routine: it runs the real one first, then looks at where that
// left the play position. Just the first return to 0 is recorded, so a song that goes round again
// does not move the end. The sample is stored before the flag, so whoever sees the flag set also
// finds the sample.
std::uint16_t WatchPass() {
    const std::uint16_t delay = WatchedRoutine();
    if (PlayPosition == 0 && !PassDone) {
        PassEndSample = WatchedSound->SamplesRendered();
        PassDone = true;
    }
    return delay;
}

}  // namespace

OfflineChain::OfflineChain() {
    // The machine may own its sound system already; otherwise this chain brings one.
    if (!platform::SoundSystem::Exists()) {
        ownSound_.emplace(host_.GetMachine().Ports(), host_.GetMachine().Processor());
    }
    sound_ = &platform::SoundSystem::Current();
    // The devices have to be attached before the detection, which looks for them.
    sound_->AttachSoundDevices();
    DetectSoundDevice();
}

OfflineChain::~OfflineChain() {
    StopSong();
    // The hook is put back only if it is still this one; a routine installed by others since then
    // is left alone.
    if (TickRoutine == WatchPass) TickRoutine = WatchedRoutine;
}

bool OfflineChain::Start(const std::string& fileName) {
    if (!StartSongFile(fileName)) return false;
    // No tick may come in while the flag is reset and the routine exchanged.
    const platform::InterruptState saved = platform::SaveAndDisableInterrupts();
    PassDone = false;
    WatchedSound = sound_;
    // On a second Start the hook may still be in place. Saving it as the routine to call would
    // make WatchPass call itself without end.
    if (TickRoutine != WatchPass) {
        WatchedRoutine = TickRoutine;
        TickRoutine = WatchPass;
    }
    platform::RestoreInterrupts(saved);
    return true;
}

bool OfflineChain::PassEnded() const {
    return PassDone;
}

void OfflineChain::TapOplWrites(OplWriteSink sink) {
    // The OPL2 is written in two steps, a register number to the address port and then a value to
    // the data port. The last number is remembered, so that several values sent to one register
    // are each reported with it.
    host_.GetMachine().Ports().SetTracer([this, sink](const platform::PortAccess& access) {
        if (!access.write) return;
        if (access.port == platform::OplAddressPort) {
            oplAddress_ = access.value;
        } else if (access.port == platform::OplDataPort) {
            sink(sound_->SamplesRendered(), oplAddress_, access.value);
        }
    });
}

std::uint64_t OfflineChain::RenderPass(std::uint64_t limitSamples, std::vector<std::int16_t>* out) {
    constexpr std::size_t Chunk = 256;
    std::int16_t buffer[Chunk];
    const std::uint64_t first = sound_->SamplesRendered();
    // Samples already in `out` stay: new ones are added behind them, and the cut below counts from
    // here.
    const std::size_t kept = out != nullptr ? out->size() : 0;
    std::uint64_t rendered = 0;
    while (rendered < limitSamples && !PassDone) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(Chunk, limitSamples - rendered));
        sound_->RenderSamples(std::span(buffer, n));
        if (out != nullptr) out->insert(out->end(), buffer, buffer + n);
        rendered += n;
    }
    if (PassDone) {  // the pass ends where the sequencer met the end marker
        // The last chunk may run past the marker. With `first` at 0, 1,024 samples rendered and
        // the marker at 900, the result is 900 and the 124 extra samples are dropped from `out`.
        // If the pass was over on entry, the result is 0.
        rendered = std::min(rendered, PassEndSample - first);
        if (out != nullptr) out->resize(kept + static_cast<std::size_t>(rendered));
    }
    return rendered;
}

Levels MeasureLevels(std::span<const std::int16_t> samples) {
    Levels levels;
    double sum = 0;
    for (const std::int16_t s : samples) {
        // Widened before taking the magnitude, since that of -32,768 is 32,768, which 16 bits
        // cannot hold.
        const int magnitude = std::abs(static_cast<int>(s));
        levels.peak = std::max(levels.peak, magnitude);
        if (magnitude >= 32767) ++levels.clipped;
        sum += static_cast<double>(s) * s;
    }
    if (!samples.empty()) levels.rms = std::sqrt(sum / static_cast<double>(samples.size()));
    return levels;
}

// Half of full scale, 16,384, gives about -6.0. Zero has no logarithm, so it gets a floor of -200.
double Decibels(double magnitude) {
    return magnitude <= 0 ? -200.0 : 20.0 * std::log10(magnitude / 32768.0);
}

namespace {
// WAV fields are stored low byte first: 0x1234 becomes 34 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void PutText(std::vector<std::uint8_t>& out, const char* text) {
    for (; *text != '\0'; ++text) out.push_back(static_cast<std::uint8_t>(*text));
}
}  // namespace

std::string WriteWav(const std::string& fileName, std::span<const std::int16_t> samples,
                     std::uint32_t rateHz) {
    files::AtomicFile file;
    if (std::string fault = file.Open(fileName); !fault.empty()) return fault;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> bytes;
    PutText(bytes, "RIFF");
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the samples.
    Put32(bytes, 36 + dataBytes);
    PutText(bytes, "WAVEfmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, 1);  // mono
    Put32(bytes, rateHz);
    Put32(bytes, rateHz * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    PutText(bytes, "data");
    Put32(bytes, dataBytes);
    // In pieces, so the samples are never held twice.
    for (std::size_t at = 0; at < samples.size(); at += 32'768) {
        const std::size_t end = std::min(samples.size(), at + 32'768);
        for (std::size_t i = at; i < end; ++i) Put16(bytes, static_cast<std::uint16_t>(samples[i]));
        file.Write(bytes);
        bytes.clear();
    }
    // For an empty recording the loop never runs, and this writes the header alone. Otherwise the
    // header went out with the first piece.
    file.Write(bytes);
    return file.Commit();
}

}  // namespace bgmplay
