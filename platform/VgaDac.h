// SPDX-License-Identifier: GPL-2.0-or-later
// The VGA colour table: 256 entries of 6-bit red, green and blue, written through the index
// port 0x3C8 and the data port 0x3C9 with the DAC's own advance after every third byte.
#pragma once

#include <array>
#include <cstdint>

#include "platform/PortMap.h"

namespace platform {

class VgaDac {
  public:
    static constexpr std::uint16_t ReadIndexPort = 0x3C7;
    static constexpr std::uint16_t WriteIndexPort = 0x3C8;
    static constexpr std::uint16_t DataPort = 0x3C9;

    void AttachTo(PortMap& ports);

    void SetWriteIndex(std::uint8_t index);
    void WriteData(std::uint8_t value);
    void SetReadIndex(std::uint8_t index);
    std::uint8_t ReadData();

    // Entry `index`, component 0 red, 1 green, 2 blue; 0..63.
    std::uint8_t Component(std::uint8_t index, int component) const {
        return table_[index * 3u + static_cast<unsigned>(component)];
    }
    // 8-bit RGB for the window: 6-bit values scaled so that 63 becomes 255.
    std::uint32_t Rgb888(std::uint8_t index) const;
    std::uint32_t Version() const { return version_; }

  private:
    std::array<std::uint8_t, 768> table_{};
    std::uint8_t writeIndex_ = 0;
    std::uint8_t writeComponent_ = 0;
    std::uint8_t readIndex_ = 0;
    std::uint8_t readComponent_ = 0;
    std::uint32_t version_ = 0;  // changes whenever an entry changes
};

}  // namespace platform
