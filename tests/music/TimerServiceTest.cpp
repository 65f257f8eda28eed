// SPDX-License-Identifier: GPL-2.0-or-later
// The timer service on the emulated PIT: chaining to the system clock, the countdown and its
// catch-up rule, and the single-entry guard.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Machine.h"
#include "tests/music/MusicFixture.h"

namespace {

using musictest::MusicMachine;

int ClockCalls = 0;
void CountingClock() {
    ++ClockCalls;
    platform::PortOut(0x20, 0x20);
}

// The tick routine's script: each call lets `runTicks` ticks pass inside it, then returns.
struct Step {
    int runTicks = 0;
    std::uint16_t returns = 0;
};
std::vector<Step> Script;
std::vector<std::uint64_t> CallTicks;
std::uint64_t StartCycle = 0;
std::uint32_t Divisor = 1000;

std::uint16_t ScriptedRoutine() {
    platform::SoundSystem& sound = platform::SoundSystem::Current();
    CallTicks.push_back((sound.PitCycles() - StartCycle) / Divisor);
    const std::size_t i = CallTicks.size() - 1;
    const Step step = i < Script.size() ? Script[i] : Step{0, 1000};
    sound.AdvancePitCycles(static_cast<std::uint64_t>(step.runTicks) * Divisor);
    return step.returns;
}

// Installs the service over the counting clock and sets `divisor`; the countdown as given.
void Install(MusicMachine& m, std::uint16_t divisor, std::uint16_t countdown) {
    ClockCalls = 0;
    CallTicks.clear();
    platform::SetInterruptVector(platform::TimerVector, CountingClock);
    TickRoutine = ScriptedRoutine;
    InstallTimerService();
    TickCountdown = countdown;
    SetTickRate(divisor);
    Divisor = divisor == 0 ? 65536u : divisor;
    StartCycle = m.Sound().PitCycles();
}

struct ChainCase {
    std::uint16_t divisor;
    int ticks;
    int clockTicks;  // passed on to the previous handler
    int ownAcknowledgements;
};

class Chaining : public testing::TestWithParam<ChainCase> {};

TEST_P(Chaining, PassesOnTheStandardPace) {
    const ChainCase c = GetParam();
    MusicMachine m(false);
    Install(m, c.divisor, 0);
    m.host.RecordPorts(true);
    m.Sound().AdvancePitCycles(static_cast<std::uint64_t>(c.ticks) * Divisor);
    int eois = 0;
    for (const auto& a : m.host.PortTrace()) eois += a.write && a.port == 0x20 && a.value == 0x20;
    EXPECT_EQ(ClockCalls, c.clockTicks);
    EXPECT_EQ(eois - ClockCalls, c.ownAcknowledgements);
    EXPECT_TRUE(CallTicks.empty());
}

INSTANTIATE_TEST_SUITE_P(TimerService, Chaining,
                         testing::Values(ChainCase{0, 5, 5, 0}, ChainCase{32768, 10, 5, 5},
                                         // 40 ticks a second: the sum carries 18 times in 40.
                                         ChainCase{29829, 40, 18, 22},
                                         // Sums of exactly 65,535 stay below the carry...
                                         ChainCase{21845, 3, 0, 3}, ChainCase{65535, 3, 2, 1},
                                         // ...and one of exactly 65,536 carries.
                                         ChainCase{16384, 8, 2, 6},
                                         // The fastest rate is no full period.
                                         ChainCase{1, 10, 0, 10}));

struct CountdownCase {
    const char* name;
    std::vector<Step> script;
    std::vector<std::uint64_t> callTicks;
};

class Countdown : public testing::TestWithParam<CountdownCase> {};

TEST_P(Countdown, CallsTheRoutineOnItsTicks) {
    const CountdownCase& c = GetParam();
    MusicMachine m(false);
    Script = c.script;
    Install(m, 1000, 1);
    m.Sound().AdvancePitCycles(12ull * Divisor);
    EXPECT_EQ(CallTicks, c.callTicks);
}

INSTANTIATE_TEST_SUITE_P(
    TimerService, Countdown,
    testing::Values(
        // 0: again at once, in the same interrupt, as long as it keeps returning 0.
        CountdownCase{"ReturnsZero", {{0, 0}, {0, 0}, {0, 0}, {0, 7}}, {1, 1, 1, 1, 8}},
        // Ran for 1 tick and returned 5: the next call 5 ticks after this one began.
        CountdownCase{"RanOneReturnedFive", {{1, 5}, {0, 3}}, {1, 6, 9}},
        // Ran for 3 and returned 2: again at once; the next countdown starts from there.
        CountdownCase{"RanThreeReturnedTwo", {{3, 2}, {0, 4}}, {1, 4, 8}},
        CountdownCase{"RanAsLongAsItAsked", {{2, 2}, {0, 5}}, {1, 3, 8}}),
    [](const auto& row) { return std::string(row.param.name); });

// A routine that runs for the countdown's whole range takes it through 0 on the way; the tick
// that finds it there must not enter the routine again.
TEST(TimerService, TheRoutineIsNeverEnteredWhileItRuns) {
    MusicMachine m(false);
    Script = {{65536, 5}, {0, 1000}};
    Install(m, 10, 1);
    m.Sound().AdvancePitCycles(65550ull * Divisor);
    EXPECT_EQ(CallTicks, (std::vector<std::uint64_t>{1, 65542}));
}

TEST(TimerService, NoCallBeforeTheCountdownIsSet) {
    MusicMachine m(false);
    Script.clear();
    Install(m, 0, 0);
    m.Sound().AdvancePitCycles(1000ull * 65536);
    EXPECT_TRUE(CallTicks.empty());
    EXPECT_EQ(TickCountdown.load(), 65536 - 1000);
    EXPECT_EQ(ClockCalls, 1000);
}

TEST(TimerService, InstallAndRemoveKeepTheClockHandler) {
    MusicMachine m(false);
    platform::SetInterruptVector(platform::TimerVector, CountingClock);
    m.host.RecordPorts(true);
    InstallTimerService();
    EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector), &TimerInterruptHandler);
    EXPECT_EQ(PreviousTimerHandler, &CountingClock);
    // Until a rate is set every tick is the clock's own.
    ClockCalls = 0;
    m.Sound().AdvancePitCycles(3 * 65536);
    EXPECT_EQ(ClockCalls, 3);
    SetTickRate(2485);
    EXPECT_EQ(TickDivisor, 2485);
    EXPECT_EQ(FullPeriod, 0);
    SetTickRate(0);
    RemoveTimerService();
    EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector), &CountingClock);
    std::vector<std::pair<int, int>> pit;
    for (const auto& a : m.host.PortTrace()) {
        if (a.write && (a.port == 0x40 || a.port == 0x43)) pit.push_back({a.port, a.value});
    }
    const std::vector<std::pair<int, int>> expected = {
        {0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00},   // install: standard rate
        {0x43, 0x34}, {0x40, 0xB5}, {0x40, 0x09},   // 2485
        {0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00},   // back to the standard rate
        {0x43, 0x34}, {0x40, 0x00}, {0x40, 0x00}};  // removal
    EXPECT_EQ(pit, expected);
}

bool EnabledAfterRateChange = false;
std::uint16_t RoutineChangingTheRate() {
    SetTickRate(500);
    EnabledAfterRateChange = platform::Machine::Current().Processor().InterruptsEnabled();
    return 4;
}

TEST(TimerService, TickRoutineChangesTheRateFromInsideTheHandler) {
    MusicMachine m(false);
    Install(m, 1000, 1);
    TickRoutine = RoutineChangingTheRate;
    m.Sound().AdvancePitCycles(1000);
    EXPECT_EQ(TickDivisor, 500);
    EXPECT_TRUE(EnabledAfterRateChange) << "the saved (enabled) state comes back";
    // The PIT restarted at the new divisor: four ticks of 500 cycles to the next call.
    TickRoutine = ScriptedRoutine;
    Divisor = 500;
    StartCycle = m.Sound().PitCycles();
    m.Sound().AdvancePitCycles(2000);
    EXPECT_EQ(CallTicks, std::vector<std::uint64_t>{4});
}

}  // namespace
