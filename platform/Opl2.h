// SPDX-License-Identifier: GPL-2.0-or-later
// A YM3812 (OPL2) at ports 0x388/0x389, running at the chip's own 49,716 Hz on one of AdPlug's
// emulators, as chosen before the chip is made (platform/OplEmulator.h): Nuked OPL3, the
// reference, or MAME's fmopl (CEmuopl), a YM3812 proper that costs a quarter as much. Nuked is
// an OPL3 in its OPL2-compatible mode; this wrapper makes it answer as the OPL2 does where the
// two differ and matter here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/OplEmulator.h"

class Copl;

namespace platform {

constexpr std::uint32_t OplSampleRateHz = 49'716;
constexpr std::uint16_t OplAddressPort = 0x388;
constexpr std::uint16_t OplDataPort = 0x389;

class Opl2 {
  public:
    // On the emulator selected now.
    Opl2();
    ~Opl2();
    Opl2(const Opl2&) = delete;
    Opl2& operator=(const Opl2&) = delete;

    // A YM3812 with both timers stopped and no flags: the low three bits read 110. (An OPL3
    // reads 000 there, which is how programs tell the two apart.)
    static constexpr std::uint8_t Status = 0x06;

    void WriteAddress(std::uint8_t reg) { address_ = reg; }
    void WriteData(std::uint8_t value) { WriteRegister(address_, value); }
    void WriteRegister(std::uint8_t reg, std::uint8_t value);
    // The last value written to a register (all 0 after reset).
    std::uint8_t Register(std::uint8_t reg) const { return registers_[reg]; }

    // Mono samples at 49,716 Hz.
    void Render(std::int16_t* out, std::size_t count);
    void Reset();

    // Bit n set: melodic channel n is keyed on. In rhythm mode channels 6 to 8 play drums and
    // are left out; the drum bits of register 0xBD tell those.
    std::uint16_t KeyedChannels() const;

    OplEmulator Emulator() const { return emulator_; }

  private:
    void Emit(std::uint8_t reg, std::uint8_t value);

    OplEmulator emulator_;
    std::unique_ptr<Copl> chip_;
    std::array<std::uint8_t, 256> registers_{};
    std::uint8_t address_ = 0;
    std::vector<std::int16_t> chipOut_;
};

}  // namespace platform
