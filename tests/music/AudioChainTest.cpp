// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated audio chain: the OPL2 wrapper's departures from the emulators underneath, the PIT
// clocked by the sample count, and IRQ0's delivery rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/BiosClock.h"
#include "platform/Machine.h"
#include "platform/OplEmulator.h"
#include "tests/music/MusicFixture.h"

namespace {

using musictest::MusicMachine;

// A held sine-carrier note on channel 0 with the carrier's waveform register set to `wave`.
std::vector<std::int16_t> RenderNote(platform::Opl2& chip, int wave, bool selectEnabled,
                                     bool enableAfterWaveform = false) {
    // Bit 5 of register 1 turns waveform selection on. It is written either before the waveform
    // register or, at enableAfterWaveform, after it, so that both orders can be tried.
    if (selectEnabled && !enableAfterWaveform) chip.WriteRegister(0x01, 0x20);
    chip.WriteRegister(0x20, 0x01);
    chip.WriteRegister(0x23, 0x01);
    chip.WriteRegister(0x40, 0x3F);  // modulator silent
    chip.WriteRegister(0x43, 0x00);
    // Attack rate 15 with decay rate 0: the carrier reaches full level almost at once and never
    // decays, so the note holds for the whole render.
    chip.WriteRegister(0x63, 0xF0);
    chip.WriteRegister(0x83, 0x00);
    chip.WriteRegister(0xE3, static_cast<std::uint8_t>(wave));
    if (enableAfterWaveform) chip.WriteRegister(0x01, 0x20);
    // Additive connection: the modulator goes to the output beside the carrier instead of bending
    // its phase, which is why it has to be silenced above.
    chip.WriteRegister(0xC0, 0x01);
    // F-number 0x244 (580) in block 4 gives 580 * 49716 / 65536, about 440 Hz or 113 samples a
    // period. The write to 0xB0 also carries the key-on bit, so it comes last, once the voice is
    // set up.
    chip.WriteRegister(0xA0, 0x44);
    chip.WriteRegister(0xB0, 0x32);
    std::vector<std::int16_t> out(4096);
    chip.Render(out.data(), out.size());
    return out;
}

// Both FM emulators behind the chip.
class Opl2OnEither : public testing::TestWithParam<platform::OplEmulator> {
  protected:
    // The choice of emulator outlives a test: it is made before the test body builds its chips,
    // and put back to Nuked afterwards for the tests that do not choose.
    void SetUp() override { platform::SelectOplEmulator(GetParam()); }
    void TearDown() override { platform::SelectOplEmulator(platform::OplEmulator::Nuked); }
};

// Every render gets a fresh chip, so phase and envelope start alike and the outputs can be
// compared sample for sample.
TEST_P(Opl2OnEither, WaveformsStaySineUntilSelectionIsEnabled) {
    platform::Opl2 sine;
    const auto reference = RenderNote(sine, 0, false);
    platform::Opl2 held;
    EXPECT_EQ(RenderNote(held, 1, false), reference) << "bit 5 of register 1 clear: sine";
    EXPECT_EQ(held.Register(0xE3), 1) << "the value written is kept";
    platform::Opl2 selected;
    const auto halfSine = RenderNote(selected, 1, true);
    EXPECT_NE(halfSine, reference);
    // A half sine stays (all but the emulator's rounding) above zero.
    auto lowest = [](const std::vector<std::int16_t>& v) {
        // The first 1024 samples, about nine periods, are left out so that the start of the note
        // does not count.
        return *std::min_element(v.begin() + 1024, v.end());
    };
    EXPECT_LT(lowest(reference), -1000);
    EXPECT_GT(lowest(halfSine), -16);
    platform::Opl2 late;
    EXPECT_GT(lowest(RenderNote(late, 1, true, true)), -16)
        << "enabling selection applies the waveform written before";
}

INSTANTIATE_TEST_SUITE_P(Emulators, Opl2OnEither,
                         testing::Values(platform::OplEmulator::Nuked, platform::OplEmulator::Mame),
                         [](const testing::TestParamInfo<platform::OplEmulator>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and they must differ from each other.
                             return std::string(platform::OplEmulatorName(param.param));
                         });

TEST(Opl2, StatusReadsAsAnOpl2WithoutTimerFlags) {
    MusicMachine m;
    EXPECT_EQ(platform::PortIn(0x388), 0x06);
    m.Sound().DetachSoundDevices();
    EXPECT_EQ(platform::PortIn(0x388), 0xFF) << "no chip: the empty bus";
}

TEST(AudioChain, SilentWithoutASoundDeviceAndSoundingWithOne) {
    for (const bool attached : {false, true}) {
        MusicMachine m(attached);
        OplWrite(0x20, 0x01);
        OplWrite(0x23, 0x01);
        OplWrite(0x43, 0x00);
        OplWrite(0x63, 0xF0);
        OplWrite(0xA0, 0x44);
        OplWrite(0xB0, 0x32);
        // Filled with 7 so that the silent case passes only if the render really writes zeros.
        std::vector<std::int16_t> out(2048, 7);
        m.Sound().RenderSamples(out);
        const bool sounding = std::any_of(out.begin(), out.end(), [](auto s) { return s != 0; });
        EXPECT_EQ(sounding, attached);
    }
}

TEST(AudioChain, BiosClockTicksAtTheStandardRateFromStart) {
    MusicMachine m(false);
    // No divisor is set here, so a tick takes the full 65536 cycles: one cycle short of ten
    // periods is still nine ticks.
    m.Sound().AdvancePitCycles(10ull * 65536 - 1);
    EXPECT_EQ(platform::BiosClockTicks(), 9u);
    m.Sound().AdvancePitCycles(1);
    EXPECT_EQ(platform::BiosClockTicks(), 10u);
}

// The handler is a plain function without a context argument, so what it records and whether it
// acknowledges are kept in globals.
std::vector<std::uint64_t> EntrySamples;
std::vector<std::uint64_t> EntryCycles;
bool Acknowledge = true;
void RecordingHandler() {
    EntrySamples.push_back(platform::SoundSystem::Current().SamplesRendered());
    EntryCycles.push_back(platform::SoundSystem::Current().PitCycles());
    // The end-of-interrupt command to the interrupt controller; without it no further timer
    // interrupt is delivered.
    if (Acknowledge) platform::PortOut(0x20, 0x20);
}

struct Recording {
    explicit Recording(bool acknowledge) {
        // The logs survive from one test to the next, so they are emptied before the handler is
        // installed.
        EntrySamples.clear();
        EntryCycles.clear();
        Acknowledge = acknowledge;
        platform::SetInterruptVector(platform::TimerVector, RecordingHandler);
    }
};

TEST(AudioChain, InterruptLandsOnItsExactCycleAndSample) {
    MusicMachine m(false);
    Recording recording(true);
    const std::uint64_t start = m.Sound().PitCycles();
    SetPitDivisor(1000);
    std::vector<std::int16_t> out(600);
    m.Sound().RenderSamples(out);
    ASSERT_GE(EntryCycles.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The first period runs from the divisor write. The sample is worked out from the absolute
        // cycle, rounded down: cycle 1000 falls in sample 41, cycle 2000 in sample 83.
        const std::uint64_t cycle = start + 1000 * (i + 1);
        EXPECT_EQ(EntryCycles[i], cycle);
        EXPECT_EQ(EntrySamples[i], cycle * 49716 / 1193182) << "rendered up to the interrupt";
    }
}

TEST(AudioChain, NoNewInterruptBeforeTheEndOfInterrupt) {
    MusicMachine m(false);
    Recording recording(false);
    SetPitDivisor(1000);
    // Ten periods pass, but the first entry is never acknowledged, so the later requests wait.
    m.Sound().AdvancePitCycles(10'000);
    EXPECT_EQ(EntryCycles.size(), 1u);
    platform::PortOut(0x20, 0x20);
    // The next period would end only 1000 cycles after the last, so an entry within this one cycle
    // must be the waiting request.
    m.Sound().AdvancePitCycles(1);
    EXPECT_EQ(EntryCycles.size(), 2u) << "the request that waited enters after the EOI";
}

TEST(AudioChain, MaskedInterruptWaitsAndEntersAtTheNextSample) {
    MusicMachine m(false);
    Recording recording(true);
    SetPitDivisor(1000);
    platform::DisableInterrupts();
    m.Sound().AdvancePitCycles(5'500);
    EXPECT_TRUE(EntryCycles.empty());
    platform::EnableInterrupts();
    const std::uint64_t unmasked = m.Sound().PitCycles();
    // Cycle 5,530 after the divisor write is still short of the sixth request at 6,000, so the one
    // entry is the held one. A sample lasts about 24 cycles, hence the bound of 25.
    m.Sound().AdvancePitCycles(30);
    ASSERT_EQ(EntryCycles.size(), 1u) << "the five requests merged into one";
    EXPECT_LE(EntryCycles[0] - unmasked, 25u) << "taken at the next sample";
}

// A key-on written by the handler sounds from the interrupt's sample on, not before.
void KeyOnHandler() {
    OplWrite(0xB0, 0x32);
    platform::PortOut(0x20, 0x20);
    // The timer takes a divisor of 0 as 65536, about 2,730 samples, so the handler does not run
    // again within the test's 2,000.
    SetPitDivisor(0);
}

TEST(AudioChain, HandlerWritesTakeEffectAtTheInterruptsSample) {
    MusicMachine m(true);
    OplWrite(0x20, 0x01);
    OplWrite(0x23, 0x01);
    OplWrite(0x43, 0x00);
    OplWrite(0x63, 0xF0);
    OplWrite(0xA0, 0x44);
    platform::SetInterruptVector(platform::TimerVector, KeyOnHandler);
    const std::uint64_t start = m.Sound().SamplesRendered();
    const std::uint64_t startCycle = m.Sound().PitCycles();
    SetPitDivisor(24'000);  // about 1,000 samples
    std::vector<std::int16_t> out(2000);
    m.Sound().RenderSamples(out);
    // Counted from the start of the buffer, as the index of the first sounding sample is.
    const std::uint64_t irqSample = (startCycle + 24'000) * 49716 / 1193182 - start;
    const auto first = std::find_if(out.begin(), out.end(), [](auto s) { return s != 0; });
    const auto at = static_cast<std::uint64_t>(first - out.begin());
    EXPECT_GE(at, irqSample);
    // The sine rises from zero, so the first samples after key-on may still be 0. If nothing
    // sounds, the index is 2000 and this check fails.
    EXPECT_LT(at, irqSample + 16);
}

}  // namespace
