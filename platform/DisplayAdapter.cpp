// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/DisplayAdapter.h"

#include <algorithm>

namespace platform {
namespace {
// Emulates the banked memory of a VBE card: the mode and window calls store state, and Window
// turns that state into the 64 KB the processor can write at the moment. A span from Window stays
// on the bank it was made for, so it has to be fetched again after a mode set or a window move.
// Both of these also raise the change count when they succeed.
constexpr std::uint8_t WindowWriteable = 0x05;  // supported and writeable

void PutWord(std::span<std::uint8_t, VbeModeInfoSize> info, std::size_t offset, std::uint16_t v) {
    info[offset] = static_cast<std::uint8_t>(v & 0xFF);
    info[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}
}  // namespace

DisplayAdapter::DisplayAdapter() : memory_(MemorySize, 0) {}

void DisplayAdapter::SetVideoMode(std::uint8_t mode) {
    mode_ = mode;
    windowPosition_ = {};
    std::fill(memory_.begin(), memory_.end(), std::uint8_t{0});
    ++changes_;
}

std::uint16_t DisplayAdapter::VbeSetMode(std::uint16_t mode) {
    Record({0x4F02, mode, 0});
    // Only the low nine bits choose the mode, so 0x8101 and 0x4101 both pass as 0x101. A refusal
    // leaves the mode, the memory and the change count as they were.
    if (!vbePresent_ || (mode & 0x1FF) != 0x101) return StatusFailed;
    mode_ = 0x101;
    windowPosition_ = {};
    // Bit 15 asks the BIOS to keep video memory as it is.
    if ((mode & 0x8000) == 0) std::fill(memory_.begin(), memory_.end(), std::uint8_t{0});
    ++changes_;
    return StatusOk;
}

std::uint16_t DisplayAdapter::VbeGetModeInfo(std::uint16_t mode,
                                             std::span<std::uint8_t, VbeModeInfoSize> info) {
    Record({0x4F01, mode, 0});
    if (!vbePresent_ || (mode & 0x1FF) != 0x101) return StatusFailed;
    // Fields not written below read as zero.
    std::fill(info.begin(), info.end(), std::uint8_t{0});
    PutWord(info, 0, 0x009B);  // supported, colour, graphics, BIOS output
    info[2] = winAAttributes_;
    info[3] = winBAttributes_;
    PutWord(info, 4, granularityKb_);
    PutWord(info, 6, 64);       // WinSize in KB
    PutWord(info, 8, 0xA000);   // WinASegment
    PutWord(info, 10, 0xA000);  // WinBSegment
    PutWord(info, 16, Width);   // BytesPerScanLine
    PutWord(info, 18, Width);
    PutWord(info, 20, Height);
    info[22] = 8;  // character cell
    info[23] = 16;
    info[24] = 1;  // planes
    info[25] = 8;  // bits per pixel
    info[27] = 4;  // packed pixel
    return StatusOk;
}

std::uint16_t DisplayAdapter::VbeSetWindowPosition(std::uint8_t window, std::uint16_t position) {
    Record({0x4F05, position, window});
    if (window > 1) return StatusFailed;
    windowPosition_[window] = position;
    ++changes_;
    return StatusOk;
}

std::size_t DisplayAdapter::WindowOffset(std::uint8_t window) const {
    // Position 3 starts at byte 196,608 with a granularity of 64 KB, and at byte 12,288 with 4 KB.
    return static_cast<std::size_t>(windowPosition_[window]) * granularityKb_ * 1024u;
}

std::span<std::uint8_t, VideoWindowSize> DisplayAdapter::Window() {
    // With both windows at A000h, processor writes go to the one that accepts them.
    int window = -1;
    // Both bits must be set: 0x07 passes, 0x03 does not. Window B is asked first and wins when
    // both accept writes.
    if ((winBAttributes_ & WindowWriteable) == WindowWriteable) {
        window = 1;
    } else if ((winAAttributes_ & WindowWriteable) == WindowWriteable) {
        window = 0;
    }
    if (window >= 0 && mode_ == 0x101) {
        const std::size_t offset = WindowOffset(static_cast<std::uint8_t>(window));
        // With 64 KB granularity, position 7 ends exactly at 524,288 and fits; position 8, which
        // the set call accepts, falls through to the scratch area.
        if (offset + VideoWindowSize <= memory_.size()) {
            return std::span<std::uint8_t, VideoWindowSize>(memory_.data() + offset,
                                                            VideoWindowSize);
        }
    }
    return scratch_;
}

}  // namespace platform
