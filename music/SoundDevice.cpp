// SPDX-License-Identifier: GPL-2.0-or-later
#include "music/SoundDevice.h"

#include <array>

#include "music/Sequencer.h"
#include "music/TimerService.h"
#include "platform/Platform.h"

SoundDeviceType SoundDevice = SoundDeviceType::None;

namespace {

// The YM3812 needs about 3.3 us after an address write and 23 us after a data write before it
// takes the next write; status reads on the ISA bus are the clock that measures them.
constexpr int AddressSettleReads = 6;
constexpr int DataSettleReads = 35;

constexpr std::array<std::uint16_t, 6> DspBases = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};
constexpr std::uint16_t DspResetOffset = 0x6;
constexpr std::uint16_t DspReadDataOffset = 0xA;
constexpr std::uint16_t DspWriteStatusOffset = 0xC;  // read: bit 7 busy; write: command
constexpr std::uint16_t DspReadStatusOffset = 0xE;   // read: bit 7 data waiting
constexpr std::uint8_t DspSpeakerOff = 0xD3;
constexpr std::uint8_t DspReady = 0xAA;
constexpr int DspStatusPolls = 513;
constexpr int DspAnswerAttempts = 16;

void DiscardReads(std::uint16_t port, int count) {
    for (int i = 0; i < count; ++i) {
        platform::PortIn(port);
    }
}

// Polls a DSP status port until bit 7 reads as wanted; false when it never does.
bool PollBit7(std::uint16_t port, bool wantSet) {
    for (int i = 0; i < DspStatusPolls; ++i) {
        const bool set = (platform::PortIn(port) & 0x80) != 0;
        if (set == wantSet) {
            return true;
        }
    }
    return false;
}

// The pause before the reset pulse: a counted loop with no port access. volatile keeps the
// compiler from dropping it.
void CountedPause() {
    volatile std::uint16_t counter = 1;
    while (counter != 4096) {
        counter = static_cast<std::uint16_t>(counter + 1);
    }
}

constexpr std::uint16_t DspPort(std::uint16_t base, std::uint16_t offset) {
    return static_cast<std::uint16_t>(base + offset);
}

bool ProbeDspAt(std::uint16_t base) {
    if (!PollBit7(DspPort(base, DspWriteStatusOffset), false)) {
        return false;
    }
    const std::uint8_t savedStatus = platform::PortIn(DspPort(base, DspWriteStatusOffset));
    platform::PortOut(DspPort(base, DspWriteStatusOffset), DspSpeakerOff);
    CountedPause();
    platform::PortOut(DspPort(base, DspResetOffset), 1);
    DiscardReads(DspPort(base, DspResetOffset), 4);
    platform::PortOut(DspPort(base, DspResetOffset), 0);
    bool found = false;
    for (int attempt = 0; attempt < DspAnswerAttempts; ++attempt) {
        if (PollBit7(DspPort(base, DspReadStatusOffset), true)) {
            found = platform::PortIn(DspPort(base, DspReadDataOffset)) == DspReady;
            break;
        }
    }
    platform::PortOut(DspPort(base, DspReadStatusOffset), savedStatus);
    return found;
}

}  // namespace

void OplWrite(std::uint8_t reg, std::uint8_t value) {
    platform::PortOut(OplAddressPort, reg);
    DiscardReads(OplAddressPort, AddressSettleReads);
    platform::PortOut(OplDataPort, value);
    DiscardReads(OplAddressPort, DataSettleReads);
}

bool DetectOpl2() {
    const std::uint8_t savedAddress = platform::PortIn(OplAddressPort);
    platform::PortOut(OplAddressPort, 0xBD);
    DiscardReads(OplAddressPort, 4);
    const std::uint8_t savedData = platform::PortIn(OplDataPort);
    platform::PortOut(OplDataPort, 0);
    std::uint8_t status = 0;
    for (int i = 0; i < 36; ++i) {
        status = platform::PortIn(OplAddressPort);
    }
    platform::PortOut(OplAddressPort, savedAddress);
    platform::PortOut(OplDataPort, savedData);
    return (status & 7) == 6;
}

bool ProbeSoundBlaster() {
    for (const std::uint16_t base : DspBases) {
        if (ProbeDspAt(base)) {
            return true;
        }
    }
    return false;
}

void DetectSoundDevice() {
    if (ProbeSoundBlaster()) {
        SoundDevice = SoundDeviceType::SoundBlaster;
    } else if (DetectOpl2()) {
        SoundDevice = SoundDeviceType::AdLib;
    } else {
        SoundDevice = SoundDeviceType::None;
    }
    TickRoutine = PlayNextEvent;
}
