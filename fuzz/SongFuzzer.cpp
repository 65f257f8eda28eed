// SPDX-License-Identifier: GPL-2.0-or-later
// Kuvo.BGM as outside input. The loader either refuses the song (silently, or through the
// run-time error stop for a file shorter than its header and records) or the sequencer plays
// it from the timer interrupt for a long while without reading or writing outside the song's
// memory; stopping it gives the timer back and returns every byte of the song's heap.
//
// Input: the song file itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/ShortString.h"
#include "fuzz/FuzzSupport.h"
#include "music/Sequencer.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"
#include "platform/BiosClock.h"
#include "platform/HeadlessHost.h"
#include "platform/HeapBudget.h"
#include "platform/Platform.h"
#include "platform/SoundSystem.h"
#include "tests/support/ProgramState.h"

namespace {

using fuzzsupport::Require;

// With the chip on the bus: the first 40 ms of the song, sound and all.
constexpr std::uint64_t SoundingSamples = 2'000;
// Then with the chip taken off the bus (no sound to render, so time passes quickly): until the
// sequencer has run this often, or this many interrupts or this much time have passed.
constexpr std::uint64_t SequencerCalls = 5'000;
constexpr std::uint64_t InterruptLimit = 40'000;
constexpr std::uint64_t PitCycleLimit = 1'193'182ull * 60;

std::uint64_t Calls = 0;
std::uint16_t CountedEvent() {
    ++Calls;
    return PlayNextEvent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    fuzzsupport::WriteFile("Kuvo.BGM", {data, size});

    platform::HeadlessHost host;
    platform::SoundSystem sound(host.GetMachine().Ports(), host.GetMachine().Processor());
    sound.AttachSoundDevices();
    gamesupport::ResetProgramState();
    const std::int32_t freeAtStart = platform::FreeHeapBytes();
    DetectSoundDevice();
    Require(SoundDevice == SoundDeviceType::SoundBlaster);
    TickRoutine = CountedEvent;
    Calls = 0;
    try {
        if (StartSong(ShortString<255>("Kuvo"))) {
            sound.AdvanceSamples(SoundingSamples);
            sound.DetachSoundDevices();
            const std::uint64_t startCycle = sound.PitCycles();
            const std::uint64_t startInterrupts = sound.InterruptsDelivered();
            while (Calls < SequencerCalls &&
                   sound.InterruptsDelivered() - startInterrupts < InterruptLimit &&
                   sound.PitCycles() - startCycle < PitCycleLimit) {
                sound.AdvancePitCycles(65'536);
            }
            StopSong();
            Require(!SongLoaded);
            Require(platform::GetInterruptVector(platform::TimerVector) ==
                    &platform::BiosClockHandler);
            Require(platform::FreeHeapBytes() == freeAtStart);
        } else {
            Require(!SongLoaded);
            Require(platform::GetInterruptVector(platform::TimerVector) ==
                    &platform::BiosClockHandler);
        }
    } catch (const platform::ProgramExit& exit) {
        // Only a file that ends early may stop the program, and never once the song plays.
        Require(exit.code == platform::ErrorFileRead);
        Require(!SongLoaded);
    }
    gamesupport::ResetProgramState();
    return 0;
}
