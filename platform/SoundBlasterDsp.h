// SPDX-License-Identifier: GPL-2.0-or-later
// The Sound Blaster's digital sound processor, as far as a program sees it while looking for
// the card: it takes commands, and after a reset pulse on base + 6 it answers 0xAA through its
// read-status and read-data ports. It plays nothing.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint16_t DspBasePort = 0x220;

class SoundBlasterDsp {
  public:
    static constexpr std::uint8_t ReadyByte = 0xAA;

    void WriteReset(std::uint8_t value);                   // base + 0x6
    std::uint8_t ReadData();                               // base + 0xA
    std::uint8_t ReadWriteStatus() const { return 0x7F; }  // base + 0xC: never busy
    void WriteCommand(std::uint8_t) {}                     // base + 0xC: accepted and ignored
    std::uint8_t ReadReadStatus() const { return dataWaiting_ ? 0xFF : 0x7F; }  // base + 0xE

  private:
    bool resetHigh_ = false;
    bool dataWaiting_ = false;
};

}  // namespace platform
