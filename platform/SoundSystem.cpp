// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SoundSystem.h"

#include <algorithm>
#include <cassert>

#include "platform/BiosClock.h"
#include "platform/Cpu.h"
#include "platform/PortMap.h"

namespace platform {

namespace {

// Runs the emulated timer, interrupt controller and sound chips on one clock, counted in PIT
// cycles, from which the number of samples due is derived. The public advancing methods turn a
// request into a target cycle and leave the work to AdvanceTo. That loop delivers a waiting
// interrupt, steps to the next event and renders the samples passed, until the target is reached.
// Port handlers change the same chips between steps, under the same lock, which is not recursive
// and so must be free whenever a handler or AdvanceTo is entered.
SoundSystem* CurrentSoundSystem = nullptr;

constexpr std::uint16_t PitCounter0Port = 0x40;
constexpr std::uint16_t PitControlPort = 0x43;
constexpr std::uint16_t DspResetPort = DspBasePort + 0x6;
constexpr std::uint16_t DspReadDataPort = DspBasePort + 0xA;
constexpr std::uint16_t DspWritePort = DspBasePort + 0xC;
constexpr std::uint16_t DspReadStatusPort = DspBasePort + 0xE;
constexpr std::size_t ScratchSamples = 1024;

// Sample k ends at PIT cycle k * 1,193,182 / 49,716; a sample is rendered once its end passed.
std::uint64_t SamplesEndedBy(std::uint64_t cycle) {
    return cycle * OplSampleRateHz / PitClockHz;
}
std::uint64_t CycleEndingSample(std::uint64_t sample) {
    // Rounds up where SamplesEndedBy rounds down, so the two agree: sample 1 ends at cycle 24, and
    // SamplesEndedBy gives 0 for cycle 23 and 1 for cycle 24.
    return (sample * PitClockHz + OplSampleRateHz - 1) / OplSampleRateHz;
}

// Port handlers that reach a device under the chain's lock.
template <class Write>
PortMap::OutHandler LockedWriter(std::mutex& lock, Write write) {
    // The mutex is held by reference, so a handler must be detached before the mutex is destroyed.
    return [&lock, write](std::uint8_t value) {
        std::lock_guard guard(lock);
        write(value);
    };
}

template <class Read>
PortMap::InHandler LockedReader(std::mutex& lock, Read read) {
    return [&lock, read] {
        std::lock_guard guard(lock);
        return read();
    };
}

}  // namespace

SoundSystem::SoundSystem(PortMap& ports, Cpu& cpu) : ports_(ports), cpu_(cpu) {
    assert(CurrentSoundSystem == nullptr && "one sound system at a time");
    scratch_.resize(ScratchSamples);
    AttachTimerPorts();
    SetBiosClockTicks(0);
    cpu_.SetVector(TimerVector, BiosClockHandler);
    CurrentSoundSystem = this;
}

SoundSystem::~SoundSystem() {
    // The port handlers capture `this`, so they come off while the members still exist.
    DetachSoundDevices();
    ports_.Detach(PitCounter0Port);
    ports_.Detach(PitControlPort);
    ports_.Detach(PicPort);
    CurrentSoundSystem = nullptr;
}

SoundSystem& SoundSystem::Current() {
    assert(CurrentSoundSystem != nullptr);
    return *CurrentSoundSystem;
}

bool SoundSystem::Exists() {
    return CurrentSoundSystem != nullptr;
}

void SoundSystem::AttachTimerPorts() {
    ports_.Attach(PitCounter0Port, nullptr,
                  LockedWriter(lock_, [this](std::uint8_t v) { pit_.WriteCounter(v); }));
    ports_.Attach(PitControlPort, nullptr,
                  LockedWriter(lock_, [this](std::uint8_t v) { pit_.WriteControl(v); }));
    ports_.Attach(PicPort, nullptr,
                  LockedWriter(lock_, [this](std::uint8_t v) { pic_.WriteCommand(v); }));
}

void SoundSystem::AttachSoundDevices(SoundCard card) {
    // Nothing is touched for None: a card attached earlier stays attached.
    if (card == SoundCard::None) return;
    {
        // The chips are reset before the ports lead to them, so the first write meets a fresh
        // chip.
        std::lock_guard lock(lock_);
        opl_.Reset();
        coupling_.Reset();
        oplAddress_ = 0;
        dsp_ = SoundBlasterDsp{};
        soundAttached_ = true;
    }
    // The status needs no lock: it never changes.
    ports_.Attach(
        OplAddressPort, [] { return Opl2::Status; }, LockedWriter(lock_, [this](std::uint8_t v) {
            // Kept here as well, because the data write that follows must tell the tap which
            // register it goes to.
            oplAddress_ = v;
            opl_.WriteAddress(v);
        }));
    ports_.Attach(OplDataPort, nullptr, LockedWriter(lock_, [this](std::uint8_t v) {
                      // samples_ is the count rendered so far, and so the index of the first
                      // sample this write can affect.
                      if (oplTap_) oplTap_(samples_, oplAddress_, v);
                      opl_.WriteData(v);
                  }));
    if (card != SoundCard::SoundBlaster) return;
    ports_.Attach(DspResetPort, nullptr,
                  LockedWriter(lock_, [this](std::uint8_t v) { dsp_.WriteReset(v); }));
    ports_.Attach(DspReadDataPort, LockedReader(lock_, [this] { return dsp_.ReadData(); }),
                  nullptr);
    ports_.Attach(DspWritePort, LockedReader(lock_, [this] { return dsp_.ReadWriteStatus(); }),
                  LockedWriter(lock_, [this](std::uint8_t v) { dsp_.WriteCommand(v); }));
    ports_.Attach(DspReadStatusPort, LockedReader(lock_, [this] { return dsp_.ReadReadStatus(); }),
                  nullptr);
}

void SoundSystem::DetachSoundDevices() {
    // The list covers both cards, so the DSP ports are detached after an AdLib too.
    for (const std::uint16_t port : {OplAddressPort, OplDataPort, DspResetPort, DspReadDataPort,
                                     DspWritePort, DspReadStatusPort}) {
        ports_.Detach(port);
    }
    std::lock_guard lock(lock_);
    soundAttached_ = false;
}

bool SoundSystem::SoundDevicesAttached() const {
    std::lock_guard lock(lock_);
    return soundAttached_;
}

void SoundSystem::RenderSamples(std::span<std::int16_t> out) {
    std::uint64_t target = 0;
    Sink sink;
    {
        // The lock is released before AdvanceTo, which takes it again itself.
        std::lock_guard lock(lock_);
        sink = Sink{out.data(), out.size(), samples_};
        target = CycleEndingSample(samples_ + out.size());
    }
    // Silence goes in first, since samples that are not rendered into this buffer leave it
    // untouched.
    std::fill(out.begin(), out.end(), std::int16_t{0});
    AdvanceTo(target, &sink);
}

void SoundSystem::AdvanceSamples(std::uint64_t count) {
    std::uint64_t target = 0;
    {
        std::lock_guard lock(lock_);
        target = CycleEndingSample(samples_ + count);
    }
    AdvanceTo(target, nullptr);
}

void SoundSystem::AdvancePitCycles(std::uint64_t cycles) {
    std::uint64_t target = 0;
    {
        std::lock_guard lock(lock_);
        target = cycle_ + cycles;
    }
    AdvanceTo(target, nullptr);
}

void SoundSystem::AdvanceTo(std::uint64_t targetCycle, const Sink* sink) {
    // Shared state is read afresh on every pass: a handler delivered below may have moved the
    // clock itself.
    for (;;) {
        // Delivery comes before the check of the target, so a tick raised by the last step is
        // offered to the processor before this returns.
        const bool refused = DeliverPendingIrq();
        std::lock_guard lock(lock_);
        if (cycle_ >= targetCycle) {
            return;
        }
        std::uint64_t step = targetCycle - cycle_;
        // A refused request is tried again after one sample at the latest, not at the end of a
        // long step.
        if (refused) {
            step = std::min(step, CyclesToNextSample());
        }
        // Stopping where the timer fires gets the sound up to that point rendered before the
        // handler changes the chip. With 100 cycles to the firing and 2400 to the target, the step
        // is 100.
        if (pit_.Running()) {
            step = std::min<std::uint64_t>(step, pit_.CyclesUntilFire());
        }
        if (pit_.Advance(static_cast<std::uint32_t>(std::min<std::uint64_t>(step, UINT32_MAX)))) {
            pic_.RequestIrq0();
        }
        // The clock moves first, as RenderPassedSamples works out from it how many samples are
        // due.
        cycle_ += step;
        RenderPassedSamples(sink);
    }
}

// False means that nothing could begin or that the handler ran; true makes AdvanceTo shorten its
// next step.
bool SoundSystem::DeliverPendingIrq() {
    {
        std::lock_guard lock(lock_);
        if (!pic_.BeginIrq0()) {
            return false;
        }
    }
    // Without the lock: the handler's own port writes take it.
    if (cpu_.TryDeliverInterrupt(TimerVector)) {
        std::lock_guard lock(lock_);
        ++delivered_;
        return false;
    }
    std::lock_guard lock(lock_);
    pic_.PostponeIrq0();
    return true;
}

void SoundSystem::RenderPassedSamples(const Sink* sink) {
    const std::uint64_t target = SamplesEndedBy(cycle_);
    while (samples_ < target) {
        std::uint64_t count = target - samples_;
        std::int16_t* into = nullptr;
        // Samples outside the caller's buffer go to scratch. When a handler advances the clock
        // itself, its samples go there too, and their places in the outer buffer keep the silence:
        // 10 samples advanced at sample 1100 leave entries 100 to 109 at zero in a buffer that
        // began at 1000.
        if (sink != nullptr && samples_ >= sink->firstSample &&
            samples_ - sink->firstSample < sink->size) {
            const std::uint64_t offset = samples_ - sink->firstSample;
            // Stops at the end of the buffer; the loop sends what is left to scratch.
            count = std::min<std::uint64_t>(count, sink->size - offset);
            into = sink->data + offset;
        } else {
            count = std::min<std::uint64_t>(count, scratch_.size());
            into = scratch_.data();
        }
        // Without a sound device the ports are empty and the output stays silent.
        if (soundAttached_) {
            opl_.Render(into, static_cast<std::size_t>(count));
            // Samples thrown away pass the coupling too: its state follows the stream heard.
            coupling_.Filter(std::span(into, static_cast<std::size_t>(count)));
        }
        samples_ += count;
    }
}

// Called under the lock. At cycle 10 with no sample rendered it gives 24 - 10 = 14. The result is
// at least 1, so a refused interrupt cannot stall the loop in AdvanceTo.
std::uint64_t SoundSystem::CyclesToNextSample() const {
    const std::uint64_t next = CycleEndingSample(samples_ + 1);
    return next > cycle_ ? next - cycle_ : 1;
}

std::uint64_t SoundSystem::PitCycles() const {
    std::lock_guard lock(lock_);
    return cycle_;
}

std::uint64_t SoundSystem::SamplesRendered() const {
    std::lock_guard lock(lock_);
    return samples_;
}

std::uint64_t SoundSystem::InterruptsDelivered() const {
    std::lock_guard lock(lock_);
    return delivered_;
}

SoundSystem::OplTapStart SoundSystem::SetOplWriteTap(OplWriteTap tap) {
    std::lock_guard lock(lock_);
    // Set under the same lock as the register copy below, so no write falls between the two: it is
    // either in the copy or seen by the tap.
    oplTap_ = std::move(tap);
    OplTapStart start;
    start.sample = samples_;
    for (std::size_t reg = 0; reg < start.registers.size(); ++reg) {
        start.registers[reg] = opl_.Register(static_cast<std::uint8_t>(reg));
    }
    return start;
}

std::uint64_t SoundSystem::ClearOplWriteTap() {
    std::lock_guard lock(lock_);
    // The tap is called under this lock, so none of its calls is still running on another thread
    // once this returns.
    oplTap_ = nullptr;
    return samples_;
}

std::uint16_t SoundSystem::KeyedChannels() const {
    std::lock_guard lock(lock_);
    return opl_.KeyedChannels();
}

std::uint8_t SoundSystem::OplRegister(std::uint8_t reg) const {
    std::lock_guard lock(lock_);
    return opl_.Register(reg);
}

}  // namespace platform
