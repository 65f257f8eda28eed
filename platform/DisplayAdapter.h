// SPDX-License-Identifier: GPL-2.0-or-later
// A VBE display adapter with banked video memory: text mode 3 and the 640 x 480 x 256 mode
// 0x101, 640 bytes a row, seen by the processor through a 64 KB window at segment A000h whose
// position is counted in units of the window granularity.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class DisplayAdapter {
  public:
    static constexpr std::size_t MemorySize = 512 * 1024;
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr std::uint16_t StatusOk = 0x004F;
    static constexpr std::uint16_t StatusFailed = 0x014F;

    struct VbeCall {
        std::uint16_t function = 0;  // 0x4F01, 0x4F02 or 0x4F05
        std::uint16_t argument = 0;  // mode number, or window position for 0x4F05
        std::uint8_t window = 0;     // for 0x4F05
    };

    DisplayAdapter();

    // What the card reports and how it maps its windows; tests change these before the mode set.
    void SetGranularityKb(std::uint16_t kb) { granularityKb_ = kb; }
    void SetWindowAttributes(std::uint8_t a, std::uint8_t b) {
        winAAttributes_ = a;
        winBAttributes_ = b;
    }
    // Without a display there is no VBE: the mode information call fails.
    void SetVbePresent(bool present) { vbePresent_ = present; }
    bool VbePresent() const { return vbePresent_; }

    void SetVideoMode(std::uint8_t mode);
    std::uint16_t VbeSetMode(std::uint16_t mode);
    std::uint16_t VbeGetModeInfo(std::uint16_t mode, std::span<std::uint8_t, VbeModeInfoSize> info);
    std::uint16_t VbeSetWindowPosition(std::uint8_t window, std::uint16_t position);

    // The 64 KB that the processor writes at A000h: the part of video memory under the window
    // that accepts writes, or a scratch area when no window does or it lies past the memory.
    std::span<std::uint8_t, VideoWindowSize> Window();

    bool GraphicsMode() const { return mode_ == 0x101; }
    std::uint16_t Mode() const { return mode_; }
    std::span<const std::uint8_t> Memory() const { return memory_; }
    std::span<std::uint8_t> Memory() { return memory_; }
    std::uint8_t Pixel(int x, int y) const {
        return memory_[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x)];
    }

    // Counts window moves and mode sets: a host shows the picture when this has changed.
    std::uint64_t ChangeCount() const { return changes_; }
    // The record of VBE calls is kept only when asked for: a frame makes four calls, and a
    // session of hours would otherwise keep them all.
    void RecordCalls(bool on) { recordCalls_ = on; }
    const std::vector<VbeCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

  private:
    std::size_t WindowOffset(std::uint8_t window) const;
    void Record(const VbeCall& call) {
        if (recordCalls_) calls_.push_back(call);
    }

    std::vector<std::uint8_t> memory_;
    std::array<std::uint8_t, VideoWindowSize> scratch_{};
    std::uint16_t mode_ = 3;
    std::uint16_t granularityKb_ = 64;
    std::uint8_t winAAttributes_ = 0x07;  // supported, readable, writeable
    std::uint8_t winBAttributes_ = 0x00;
    std::array<std::uint16_t, 2> windowPosition_{};
    bool vbePresent_ = true;
    std::uint64_t changes_ = 0;
    bool recordCalls_ = false;
    std::vector<VbeCall> calls_;
};

}  // namespace platform
