// SPDX-License-Identifier: GPL-2.0-or-later
// Sound device detection and OplWrite against scripted ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "tests/music/MusicFixture.h"

namespace {

using musictest::MusicMachine;

// A DSP whose reset answer shows up after a number of reads of its read-status port.
struct ScriptedDsp {
    std::uint16_t base = 0;
    int answerAfterReads = 0;  // the read that first sees bit 7 set (1-based)
    std::uint8_t answer = 0xAA;
    int statusReads = 0;

    void Attach(platform::PortMap& ports) {
        ports.Attach(
            base + 0xC, [] { return std::uint8_t{0x7F}; }, [](std::uint8_t) {});
        ports.Attach(base + 0x6, nullptr, [this](std::uint8_t) { statusReads = 0; });
        ports.Attach(
            base + 0xE,
            [this] {
                return ++statusReads >= answerAfterReads ? std::uint8_t{0xFF} : std::uint8_t{0x7F};
            },
            [](std::uint8_t) {});
        ports.Attach(
            base + 0xA, [this] { return answer; }, nullptr);
    }
};

void AttachAdLibStatus(platform::PortMap& ports) {
    ports.Attach(
        0x388, [] { return std::uint8_t{0x06}; }, [](std::uint8_t) {});
    ports.Attach(
        0x389, [] { return std::uint8_t{0x00}; }, [](std::uint8_t) {});
}

int Count(const std::vector<platform::PortAccess>& trace, std::uint16_t low, std::uint16_t high,
          bool writes) {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&](const auto& a) {
        return a.port >= low && a.port <= high && a.write == writes;
    }));
}

TEST(OplWrite, AddressSixReadsDataThirtyFiveReads) {
    MusicMachine m(false);
    m.host.RecordPorts(true);
    OplWrite(0xB0, 0x31);
    const auto& trace = m.host.PortTrace();
    ASSERT_EQ(trace.size(), 1u + 6 + 1 + 35);
    EXPECT_TRUE(trace[0].write);
    EXPECT_EQ(trace[0].port, 0x388);
    EXPECT_EQ(trace[0].value, 0xB0);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(trace[i].write || trace[i].port != 0x388) << i;
    EXPECT_TRUE(trace[7].write);
    EXPECT_EQ(trace[7].port, 0x389);
    EXPECT_EQ(trace[7].value, 0x31);
    for (int i = 8; i < 43; ++i) EXPECT_FALSE(trace[i].write || trace[i].port != 0x388) << i;
}

TEST(DetectSoundDevice, NoHardware) {
    MusicMachine m(false);
    m.host.RecordPorts(true);
    DetectSoundDevice();
    EXPECT_EQ(SoundDevice, SoundDeviceType::None);
    EXPECT_EQ(TickRoutine, &PlayNextEvent);
    const auto& trace = m.host.PortTrace();
    // Every base gives up after its 513 status reads and is never written.
    for (std::uint16_t base = 0x210; base <= 0x260; base += 0x10) {
        EXPECT_EQ(Count(trace, base + 0xC, base + 0xC, false), 513) << std::hex << base;
        EXPECT_EQ(Count(trace, base, base + 0xF, true), 0) << std::hex << base;
    }
    // The only FM writes: select 0xBD, write 0, and put back the two bytes read (0xFF each).
    std::vector<std::pair<int, int>> fm;
    for (const auto& a : trace) {
        if (a.write && (a.port == 0x388 || a.port == 0x389)) fm.push_back({a.port, a.value});
    }
    const std::vector<std::pair<int, int>> expected = {
        {0x388, 0xBD}, {0x389, 0x00}, {0x388, 0xFF}, {0x389, 0xFF}};
    EXPECT_EQ(fm, expected);
}

// The status test's own port sequence: one read, the select, four reads, the data read and
// write, 36 reads, then the two bytes put back with nothing between or after them.
TEST(DetectOpl2, PortSequence) {
    MusicMachine m(true);
    m.host.RecordPorts(true);
    EXPECT_TRUE(DetectOpl2());
    std::string seen;
    for (const auto& a : m.host.PortTrace()) {
        seen += (a.write ? "w" : "r") + std::to_string(a.port - 0x388) + " ";
    }
    std::string expected = "r0 w0 ";
    for (int i = 0; i < 4; ++i) expected += "r0 ";
    expected += "r1 w1 ";
    for (int i = 0; i < 36; ++i) expected += "r0 ";
    expected += "w0 w1 ";
    EXPECT_EQ(seen, expected);
}

// Every access of the probe at the base where the emulated card answers, in order: the status
// polled until ready and read once more, speaker off, the reset pulse with its four reads, the
// answer polled and read, and the status read second put back where the answer was waited for.
TEST(ProbeSoundBlaster, PortSequenceAtTheCardsBase) {
    MusicMachine m(true);
    m.host.RecordPorts(true);
    EXPECT_TRUE(ProbeSoundBlaster());
    std::string seen;
    for (const auto& a : m.host.PortTrace()) {
        if (a.port < 0x220 || a.port > 0x22F) continue;
        char item[16];
        std::snprintf(item, sizeof item, a.write ? "w%X=%02X " : "r%X ", a.port - 0x220, a.value);
        seen += item;
    }
    EXPECT_EQ(seen, "rC rC wC=D3 w6=01 r6 r6 r6 r6 w6=00 rE rA wE=7F ");
}

TEST(DetectSoundDevice, SoundBlasterAt220) {
    MusicMachine m(false);
    ScriptedDsp dsp{0x220, 1};
    dsp.Attach(m.Ports());
    m.host.RecordPorts(true);
    DetectSoundDevice();
    EXPECT_EQ(SoundDevice, SoundDeviceType::SoundBlaster);
    const auto& trace = m.host.PortTrace();
    EXPECT_EQ(Count(trace, 0x21C, 0x21C, false), 513);
    EXPECT_EQ(Count(trace, 0x210, 0x21F, true), 0);
    EXPECT_EQ(Count(trace, 0x230, 0x26F, true) + Count(trace, 0x230, 0x26F, false), 0);
    EXPECT_EQ(Count(trace, 0x388, 0x389, true) + Count(trace, 0x388, 0x389, false), 0)
        << "the OPL2 test is not run";
    // The probe's writes at 0x220: speaker off, the reset pulse, the saved status put back.
    std::vector<std::pair<int, int>> writes;
    for (const auto& a : trace) {
        if (a.write) writes.push_back({a.port, a.value});
    }
    const std::vector<std::pair<int, int>> expected = {
        {0x22C, 0xD3}, {0x226, 1}, {0x226, 0}, {0x22E, 0x7F}};
    EXPECT_EQ(writes, expected);
}

struct FallbackCase {
    const char* name;
    std::uint16_t dspBase;  // 0: none
    int answerAfterReads;
    std::uint8_t answer;
    bool adlib;
    SoundDeviceType expected;
};

class Fallback : public testing::TestWithParam<FallbackCase> {};

TEST_P(Fallback, DecidesByTheOpl2Test) {
    const FallbackCase& c = GetParam();
    MusicMachine m(false);
    ScriptedDsp dsp{c.dspBase, c.answerAfterReads, c.answer};
    if (c.dspBase != 0) dsp.Attach(m.Ports());
    if (c.adlib) AttachAdLibStatus(m.Ports());
    DetectSoundDevice();
    EXPECT_EQ(SoundDevice, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DetectSoundDevice, Fallback,
    testing::Values(
        FallbackCase{"AdLibAlone", 0, 0, 0, true, SoundDeviceType::AdLib},
        FallbackCase{"WrongAnswerAt210WithAdLib", 0x210, 1, 0x55, true, SoundDeviceType::AdLib},
        FallbackCase{"WrongAnswerAt210Alone", 0x210, 1, 0x55, false, SoundDeviceType::None},
        // 16 attempts of 513 reads: an answer on the last read still counts, one later not.
        FallbackCase{"AnswerOnTheLastRead", 0x220, 16 * 513, 0xAA, false,
                     SoundDeviceType::SoundBlaster},
        FallbackCase{"DspTooLate", 0x220, 16 * 513 + 1, 0xAA, true, SoundDeviceType::AdLib}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DetectSoundDevice, FindsTheEmulatedCard) {
    MusicMachine m(true);
    EXPECT_TRUE(ProbeSoundBlaster());
    EXPECT_TRUE(DetectOpl2());
}

TEST(DetectSoundDevice, EmulatedChipAloneIsAnAdLib) {
    MusicMachine m(true);
    for (std::uint16_t p = 0x220; p < 0x230; ++p) m.Ports().Detach(p);
    DetectSoundDevice();
    EXPECT_EQ(SoundDevice, SoundDeviceType::AdLib);
}

TEST(DetectSoundDevice, FindsTheCardTheMachineWasGiven) {
    const struct {
        platform::SoundCard card;
        SoundDeviceType found;
    } cases[] = {
        {platform::SoundCard::SoundBlaster, SoundDeviceType::SoundBlaster},
        {platform::SoundCard::AdLib, SoundDeviceType::AdLib},
        {platform::SoundCard::None, SoundDeviceType::None},
    };
    for (const auto& c : cases) {
        MusicMachine m(false);
        m.Sound().AttachSoundDevices(c.card);
        DetectSoundDevice();
        EXPECT_EQ(SoundDevice, c.found) << platform::SoundCardName(c.card);
        EXPECT_EQ(m.Sound().SoundDevicesAttached(), c.card != platform::SoundCard::None);
        m.Sound().DetachSoundDevices();
    }
}

}  // namespace
