// SPDX-License-Identifier: GPL-2.0-or-later
// The audio chain of the emulated PC: the PIT and the interrupt controller, always present, and
// the OPL2 and the Sound Blaster DSP, present once a sound device is attached.
//
// Time here is the count of OPL2 samples at 49,716 Hz. Whoever renders samples (the audio
// callback, a test, the offline player) also clocks the PIT at 1,193,182 Hz from them, so the
// timer interrupt lands on its exact sample: the chain renders the sound up to the interrupt,
// delivers IRQ0 to the vector-8 handler (whose register writes then take effect at that very
// sample) and goes on. The interrupt is delivered on the rendering thread, through the Cpu's
// gate, and only while that thread's interrupt flag is set and the previous IRQ0 has been
// acknowledged; a request the processor cannot take yet is retried at the next sample.
//
// One lock guards the devices. It is never held while a handler runs: a handler's port writes
// take it one at a time, and a handler may itself advance the clock (tests do), which delivers
// the nested ticks on the same thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "platform/DcBlocker.h"
#include "platform/Opl2.h"
#include "platform/Pic.h"
#include "platform/Pit.h"
#include "platform/SoundBlasterDsp.h"
#include "platform/SoundCard.h"

namespace platform {

class Cpu;
class PortMap;

class SoundSystem {
  public:
    // Attaches the PIT (0x40, 0x43) and the interrupt controller (0x20) and puts the BIOS clock
    // on vector 8. There is one at a time; it is the Current() one while it lives.
    SoundSystem(PortMap& ports, Cpu& cpu);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    static SoundSystem& Current();
    static bool Exists();

    // The card's chips: a Sound Blaster's DSP at 0x220 and its OPL2 at 0x388/0x389, or an
    // AdLib's OPL2 alone; the chip starts from reset. With no card, or until then, those ports
    // are empty and render silence.
    void AttachSoundDevices(SoundCard card = SoundCard::SoundBlaster);
    void DetachSoundDevices();
    bool SoundDevicesAttached() const;

    // Renders out.size() mono samples at 49,716 Hz, running the PIT and delivering IRQ0 on
    // the way (the audio callback, the web page and the offline player). The chip's output
    // leaves through the card's coupling, a 20 Hz high-pass (DcBlocker): what every host
    // plays, captures and compares is the same filtered stream.
    void RenderSamples(std::span<std::int16_t> out);
    // The same with the sound thrown away.
    void AdvanceSamples(std::uint64_t count);
    // Runs the PIT for exactly `cycles` input cycles, rendering the samples that pass.
    void AdvancePitCycles(std::uint64_t cycles);

    std::uint64_t PitCycles() const;
    std::uint64_t SamplesRendered() const;
    // IRQ0s that entered a handler.
    std::uint64_t InterruptsDelivered() const;

    // A register capture: `tap` sees every write to the chip from now on, with the sample it
    // takes effect at, on the thread that writes and under the chain's lock. Returns the
    // sample clock and the chip's registers at the moment the tap went in, so that a capture
    // can start from the chip's state.
    using OplWriteTap =
        std::function<void(std::uint64_t sample, std::uint8_t reg, std::uint8_t value)>;
    struct OplTapStart {
        std::uint64_t sample = 0;
        std::array<std::uint8_t, 256> registers{};
    };
    OplTapStart SetOplWriteTap(OplWriteTap tap);
    // Takes the tap out; returns the sample clock at that moment. No call reaches it after.
    std::uint64_t ClearOplWriteTap();

    // For the player's display: the chip's keyed melodic channels and register 0xBD.
    std::uint16_t KeyedChannels() const;
    std::uint8_t OplRegister(std::uint8_t reg) const;

  private:
    struct Sink {
        std::int16_t* data = nullptr;
        std::size_t size = 0;
        std::uint64_t firstSample = 0;
    };

    void AttachTimerPorts();
    void AdvanceTo(std::uint64_t targetCycle, const Sink* sink);
    // True while a request waits that the processor refused.
    bool DeliverPendingIrq();
    // Under the lock: renders every sample that ends by the current cycle.
    void RenderPassedSamples(const Sink* sink);
    std::uint64_t CyclesToNextSample() const;

    PortMap& ports_;
    Cpu& cpu_;
    mutable std::mutex lock_;
    Pit pit_;
    Pic pic_;
    Opl2 opl_;
    DcBlocker coupling_;
    SoundBlasterDsp dsp_;
    bool soundAttached_ = false;
    std::uint8_t oplAddress_ = 0;
    OplWriteTap oplTap_;
    std::uint64_t cycle_ = 0;
    std::uint64_t samples_ = 0;
    std::uint64_t delivered_ = 0;
    std::vector<std::int16_t> scratch_;
};

// The audio device (SDL): opens it, attaches the sound devices and starts the callback that
// renders through the Current() sound system. False when there is no audio device.
bool OpenSound();
// Stops the callback first, then detaches the sound devices. The device stays open, silent, to
// the end of the process (or the next OpenSound): closing it would wait out its buffers.
void CloseSound();

// The same device opened on a helper thread, for a machine whose sound devices are attached
// already: the callback starts once it is open, while the program runs on. Until then nothing
// renders, so the machine's time stands still.
enum class SoundOpening { NotStarted, Opening, Open, Failed };
void StartOpeningSound();
SoundOpening SoundOpeningState();
// Waits for the opening to end.
SoundOpening FinishOpeningSound();

}  // namespace platform
