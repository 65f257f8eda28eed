// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Opl2.h"

#include <adplug/emuopl.h>
#include <adplug/nemuopl.h>

#include <algorithm>

namespace platform {

namespace {
constexpr std::uint8_t TestRegister = 0x01;
constexpr std::uint8_t WaveformSelectEnable = 0x20;
constexpr std::uint8_t FirstWaveform = 0xE0;
constexpr std::uint8_t LastWaveform = 0xF5;
constexpr std::size_t RenderChunk = 512;
// One voice at full level reaches only an eighth of full scale on Nuked: the card's output stage
// lifts it. fmopl's voices come out 4.8 dB quieter than Nuked's over the song; its gain of 7/4
// brings the song to the same loudness.
struct Gain {
    int times = 1;
    int over = 1;
};
constexpr Gain NukedGain{2, 1};
constexpr Gain MameGain{7, 4};

bool IsWaveformRegister(std::uint8_t reg) {
    return reg >= FirstWaveform && reg <= LastWaveform;
}

std::unique_ptr<Copl> MakeChip(OplEmulator emulator) {
    constexpr int rate = static_cast<int>(OplSampleRateHz);
    if (emulator == OplEmulator::Mame) {
        return std::make_unique<CEmuopl>(rate, /*bit16=*/true, /*usestereo=*/false);
    }
    return std::make_unique<CNemuopl>(rate);
}
}  // namespace

Opl2::Opl2() : emulator_(SelectedOplEmulator()), chip_(MakeChip(emulator_)) {
    chipOut_.resize(2 * RenderChunk);
    Reset();
}

Opl2::~Opl2() = default;

void Opl2::Reset() {
    chip_->init();
    registers_.fill(0);
    address_ = 0;
}

void Opl2::Emit(std::uint8_t reg, std::uint8_t value) {
    chip_->write(reg, value);
}

void Opl2::WriteRegister(std::uint8_t reg, std::uint8_t value) {
    const bool wasEnabled = (registers_[TestRegister] & WaveformSelectEnable) != 0;
    registers_[reg] = value;
    if (reg == TestRegister) {
        // The OPL3 always honours the waveform registers; the OPL2 plays sine waves until
        // waveform selection is enabled, and falls back to them when it is disabled again,
        // keeping the values written meanwhile. fmopl has the enable bit but drops the values
        // written while it is off, so it too is given them again when it comes on.
        if (emulator_ == OplEmulator::Mame) Emit(reg, value);
        const bool enabled = (value & WaveformSelectEnable) != 0;
        if (enabled != wasEnabled) {
            for (int r = FirstWaveform; r <= LastWaveform; ++r) {
                const auto wave = static_cast<std::uint8_t>(r);
                Emit(wave, enabled ? registers_[wave] : 0);
            }
        }
        return;
    }
    if (IsWaveformRegister(reg) && !wasEnabled) {
        return;
    }
    Emit(reg, value);
}

void Opl2::Render(std::int16_t* out, std::size_t count) {
    while (count > 0) {
        const std::size_t n = std::min(count, RenderChunk);
        chip_->update(chipOut_.data(), static_cast<int>(n));
        // Nuked gives both outputs the same OPL2-mode mix (the right one a sample later);
        // fmopl gives one.
        const std::size_t step = emulator_ == OplEmulator::Mame ? 1 : 2;
        const Gain gain = emulator_ == OplEmulator::Mame ? MameGain : NukedGain;
        for (std::size_t i = 0; i < n; ++i) {
            const int lifted = chipOut_[step * i] * gain.times / gain.over;
            out[i] = static_cast<std::int16_t>(std::clamp(lifted, -32768, 32767));
        }
        out += n;
        count -= n;
    }
}

std::uint16_t Opl2::KeyedChannels() const {
    const bool rhythm = (registers_[0xBD] & 0x20) != 0;
    const int melodic = rhythm ? 6 : 9;
    std::uint16_t keyed = 0;
    for (int c = 0; c < melodic; ++c) {
        if ((registers_[0xB0 + c] & 0x20) != 0) {
            keyed = static_cast<std::uint16_t>(keyed | 1u << c);
        }
    }
    return keyed;
}

}  // namespace platform
