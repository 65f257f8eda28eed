// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/VgaDac.h"

namespace platform {

// Connects the colour table to its three ports. Reading and writing each keep their own index and
// component, so one sequence does not disturb the other, and both step to the next entry after
// three bytes. The handlers hold this object's address, so it must stay in place while they can be
// called.
void VgaDac::AttachTo(PortMap& ports) {
    ports.Attach(
        WriteIndexPort, [this] { return writeIndex_; },
        [this](std::uint8_t v) { SetWriteIndex(v); });
    ports.Attach(ReadIndexPort, nullptr, [this](std::uint8_t v) { SetReadIndex(v); });
    ports.Attach(
        DataPort, [this] { return ReadData(); }, [this](std::uint8_t v) { WriteData(v); });
}

void VgaDac::SetWriteIndex(std::uint8_t index) {
    writeIndex_ = index;
    // A triple left unfinished is abandoned, though the components already written stay in the
    // table.
    writeComponent_ = 0;
}

void VgaDac::WriteData(std::uint8_t value) {
    // Only six bits reach the converter; the top two are dropped, as on the real part.
    table_[writeIndex_ * 3u + writeComponent_] = static_cast<std::uint8_t>(value & 0x3F);
    // Counts every data write, even one that stores the value already there.
    ++version_;
    if (++writeComponent_ == 3) {
        writeComponent_ = 0;
        ++writeIndex_;  // wraps from 255 to 0
    }
}

void VgaDac::SetReadIndex(std::uint8_t index) {
    readIndex_ = index;
    readComponent_ = 0;
}

std::uint8_t VgaDac::ReadData() {
    const std::uint8_t v = table_[readIndex_ * 3u + readComponent_];
    if (++readComponent_ == 3) {
        readComponent_ = 0;
        ++readIndex_;
    }
    return v;
}

std::uint32_t VgaDac::Rgb888(std::uint8_t index) const {
    // Repeating the top two bits at the bottom fills the range: 63 gives 252 + 3 = 255, and 32
    // gives 128 + 2 = 130.
    auto scale = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    return (scale(Component(index, 0)) << 16) | (scale(Component(index, 1)) << 8) |
           scale(Component(index, 2));
}

}  // namespace platform
