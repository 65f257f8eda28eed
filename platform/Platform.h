// SPDX-License-Identifier: GPL-2.0-or-later
// The machine, as the rest of the program sees it.
//
// Everything the game needs from DOS, the BIOS and the PC hardware goes through the operations
// declared here and nothing else: byte ports, the interrupt flag, interrupt vector 8, the video
// BIOS and VBE with the 64 KB window, the BIOS keyboard, standard output, the time of day, the
// free heap and the end of the program. Behind them sits an emulated PC (Machine.h) that a host
// (the SDL2 window or the headless test host) drives. Files are read with the C++ standard
// library, in the current directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace platform {

// Where a call was made, for the run-time error stop's report. Toolchains whose library lacks
// std::source_location (the WebAssembly one) get the same file and line from the compiler.
#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
class SourceLocation {
  public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE()) {
        SourceLocation where;
        where.file_ = file;
        where.line_ = line;
        return where;
    }
    constexpr const char* file_name() const { return file_; }
    constexpr std::uint_least32_t line() const { return line_; }

  private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
};
#endif

// ---- I/O ports ------------------------------------------------------------------------------
// An unassigned port reads 0xFF and ignores writes, as on an ISA bus with nothing behind it.
std::uint8_t PortIn(std::uint16_t port);
void PortOut(std::uint16_t port, std::uint8_t value);

// ---- Interrupt flag ---------------------------------------------------------------------------
// PUSHF/CLI ... POPF. Works from the main program and from inside an interrupt handler.
using InterruptState = bool;  // true: interrupts were enabled
InterruptState SaveAndDisableInterrupts();
void RestoreInterrupts(InterruptState saved);
void EnableInterrupts();   // STI
void DisableInterrupts();  // CLI

// ---- Interrupt vectors ------------------------------------------------------------------------
// Only vector 8 (IRQ0, the timer) is used. A handler is entered with interrupts disabled, like a
// hardware interrupt; it returns normally (the IRET is implied).
using InterruptHandler = void (*)();
constexpr std::uint8_t TimerVector = 8;
InterruptHandler GetInterruptVector(std::uint8_t vector);                // DOS 35h
void SetInterruptVector(std::uint8_t vector, InterruptHandler handler);  // DOS 25h
// PUSHF + far CALL: run a saved handler as if the interrupt had entered it.
void CallAsInterrupt(InterruptHandler handler);

// ---- Video BIOS and VBE -----------------------------------------------------------------------
void SetVideoMode(std::uint8_t mode);  // INT 10h AH=00h; mode 3 is 80 x 25 text
// INT 10h AX=4F02h/4F01h/4F05h. Each returns the status left in AX (0x004F on success).
std::uint16_t VbeSetMode(std::uint16_t mode);
constexpr std::size_t VbeModeInfoSize = 256;
std::uint16_t VbeGetModeInfo(std::uint16_t mode, std::span<std::uint8_t, VbeModeInfoSize> info);
std::uint16_t VbeSetWindowPosition(std::uint8_t window, std::uint16_t position);
// The 64 KB window at segment A000h. Writes land in the bank the write window shows.
constexpr std::size_t VideoWindowSize = 65536;
std::span<std::uint8_t, VideoWindowSize> VideoWindow();
// Tells the adapter how many bytes starting at `offset` of the window were just written.
void VideoWindowWritten(std::size_t offset, std::size_t count);

// ---- BIOS keyboard (INT 16h) ------------------------------------------------------------------
struct Keystroke {
    std::uint8_t ascii = 0;
    std::uint8_t scanCode = 0;
};
bool KeystrokeWaiting();    // function 01h; the keystroke stays in the buffer
Keystroke ReadKeystroke();  // function 00h; waits for a keystroke

// ---- DOS --------------------------------------------------------------------------------------
// Standard output, the handle DOS opened for the program (redirection applies).
// Returns false when the write failed.
bool WriteStandardOutput(std::string_view bytes);
// Clock ticks since midnight (18.2 a second), as the BIOS keeps them.
std::uint32_t TimeOfDayTicks();
// Total free heap in bytes, the sum of all free blocks.
std::int32_t FreeHeapBytes();

// Ends the program with an exit code. Does not return: it unwinds to the host, which shuts the
// machine down (audio first) and leaves with the code.
[[noreturn]] void ExitProgram(int code);

// The language run time's stop for errors the program does not test itself: writes
// "Runtime error N at LOCATION." on standard output and ends with exit code N. Runs no shutdown
// of the program; exit hooks registered with SetRunTimeStopHook run first.
[[noreturn]] void RunTimeError(int code, SourceLocation where = SourceLocation::current());
constexpr int ErrorFileRead = 100;      // a read delivered fewer bytes than asked
constexpr int ErrorHeapOverflow = 203;  // the heap is exhausted
// One hook, run by RunTimeError before the report (the music uses it to give the timer back).
void SetRunTimeStopHook(void (*hook)());

// The unwinding carrier of ExitProgram. Only hosts catch it.
struct ProgramExit {
    int code = 0;
};

}  // namespace platform
