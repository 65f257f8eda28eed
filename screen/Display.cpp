// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Display.h"

#include <array>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "screen/VirtualScreen.h"

std::uint16_t WriteWindow = 0;
std::uint16_t GranularityShift = 0;
std::uint16_t CurrentBank = 0;

namespace {
constexpr std::uint16_t VbeOk = 0x004F;
constexpr std::uint8_t WindowUsable = 0x05;  // bit 0 supported, bit 2 writeable
constexpr std::size_t WindowBytes = 65536;

std::uint16_t ReadWord(const std::array<std::uint8_t, platform::VbeModeInfoSize>& info,
                       std::size_t offset) {
    return static_cast<std::uint16_t>(info[offset] | (info[offset + 1] << 8));
}

// The copy moves 16-bit words, with one single byte first when the count is odd.
void CopyWords(std::uint8_t* dest, const std::uint8_t* source, std::size_t count) {
    if ((count & 1) != 0) {
        *dest++ = *source++;
        --count;
    }
    std::memcpy(dest, source, count);
}

void MoveWindow(std::uint16_t position) {
    platform::VbeSetWindowPosition(static_cast<std::uint8_t>(WriteWindow), position);
}
}  // namespace

void SetGraphicsMode() {
    platform::VbeSetMode(GraphicsModeNumber);  // status not examined: the next call tells
    std::array<std::uint8_t, platform::VbeModeInfoSize> info{};
    if (platform::VbeGetModeInfo(GraphicsModeNumber, info) != VbeOk) {
        FatalExit("VESA DRIVER not found.");
    }
    const std::uint8_t winA = info[2];
    const std::uint8_t winB = info[3];
    const std::uint16_t granularity = ReadWord(info, 4);

    // A granularity that is no power of two from 1 to 64 KB ends the search at 15, as it always
    // did; a granularity of 0 happens to match at 7 (64 >> 7 is 0).
    std::uint16_t shift = 0;
    while (shift < 15 && (64u >> shift) != granularity) ++shift;
    GranularityShift = shift;

    if ((winA & WindowUsable) == WindowUsable) WriteWindow = 0;
    if ((winB & WindowUsable) == WindowUsable) WriteWindow = 1;
}

void SetTextMode() {
    platform::SetVideoMode(TextModeNumber);
}

void PresentFrame() {
    std::uint16_t bank = CurrentBank;
    if (bank != 0) {
        MoveWindow(0);
        bank = 0;
    }
    std::size_t dest = 0;
    auto window = platform::VideoWindow();
    for (Band band : VirtualScreen) {
        const std::uint8_t* source = band;
        std::size_t remaining = BandSize;
        while (WindowBytes - dest <= remaining) {
            const std::size_t room = WindowBytes - dest;
            CopyWords(window.data() + dest, source, room);
            source += room;
            remaining -= room;
            ++bank;
            MoveWindow(static_cast<std::uint16_t>(bank << GranularityShift));
            window = platform::VideoWindow();
            dest = 0;
        }
        CopyWords(window.data() + dest, source, remaining);
        dest += remaining;
    }
    CurrentBank = bank;
}

void FatalExit(std::string_view message) {
    SetTextMode();
    std::string line(message);
    line += "\r\n";
    if (!platform::WriteStandardOutput(line)) platform::RunTimeError(101);
    // Exit code 1: a start-up failure must not look like a normal end to whoever started us.
    platform::ExitProgram(FatalExitCode);
}
