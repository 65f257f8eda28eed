// SPDX-License-Identifier: GPL-2.0-or-later
// The platform operations, each acting on the current Machine.
#include "platform/Platform.h"

#include <cstdio>
#include <string>

#include "platform/Machine.h"

namespace platform {
namespace {
// Forwards the program's operations to the parts of the current machine: its ports, processor,
// display adapter, keyboard and host. The machine is looked up afresh on each call, and the only
// state kept here is the run-time stop hook. Some video and keyboard calls also tell the host what
// the program is doing. Both ways of stopping end in a thrown ProgramExit.
Machine& M() {
    return Machine::Current();
}
void (*RunTimeStopHook)() = nullptr;
}  // namespace

std::uint8_t PortIn(std::uint16_t port) {
    return M().Ports().In(port);
}
void PortOut(std::uint16_t port, std::uint8_t value) {
    M().Ports().Out(port, value);
}

InterruptState SaveAndDisableInterrupts() {
    return M().Processor().SaveAndDisableInterrupts();
}
void RestoreInterrupts(InterruptState saved) {
    M().Processor().RestoreInterrupts(saved);
}
void EnableInterrupts() {
    M().Processor().EnableInterrupts();
}
void DisableInterrupts() {
    M().Processor().DisableInterrupts();
}

InterruptHandler GetInterruptVector(std::uint8_t vector) {
    return M().Processor().GetVector(vector);
}
void SetInterruptVector(std::uint8_t vector, InterruptHandler handler) {
    M().Processor().SetVector(vector, handler);
}
void CallAsInterrupt(InterruptHandler handler) {
    M().Processor().CallAsInterrupt(handler);
}

void SetVideoMode(std::uint8_t mode) {
    if (mode == 3) M().GetHost().CloseDisplay();
    M().Display().SetVideoMode(mode);
}

std::uint16_t VbeSetMode(std::uint16_t mode) {
    DisplayAdapter& display = M().Display();
    // The mask drops the flag bits above the mode number, so 0x4101 counts as 0x101 too. The
    // host's display is opened only when coming from a non-graphics mode, and the adapter gets the
    // result before it is asked to set the mode.
    if ((mode & 0x1FF) == 0x101 && !display.GraphicsMode()) {
        display.SetVbePresent(M().GetHost().OpenDisplay());
    }
    return display.VbeSetMode(mode);
}

std::uint16_t VbeGetModeInfo(std::uint16_t mode, std::span<std::uint8_t, VbeModeInfoSize> info) {
    return M().Display().VbeGetModeInfo(mode, info);
}

std::uint16_t VbeSetWindowPosition(std::uint8_t window, std::uint16_t position) {
    if (position == 0) M().GetHost().PictureStarting();
    return M().Display().VbeSetWindowPosition(window, position);
}

std::span<std::uint8_t, VideoWindowSize> VideoWindow() {
    return M().Display().Window();
}

bool KeystrokeWaiting() {
    Machine& m = M();
    m.GetHost().KeyboardPolled();
    return m.Keyboard().Peek().has_value();
}

Keystroke ReadKeystroke() {
    Machine& m = M();
    // The buffer is looked at again after each wait, so a wait that ends without a keystroke just
    // leads to another one.
    for (;;) {
        if (auto key = m.Keyboard().Pop()) return *key;
        m.GetHost().WaitForKeystroke();
    }
}

bool WriteStandardOutput(std::string_view bytes) {
    return M().GetHost().WriteStandardOutput(bytes);
}

std::uint32_t TimeOfDayTicks() {
    return M().GetHost().TimeOfDayTicks();
}

void ExitProgram(int code) {
    throw ProgramExit{code};
}

void SetRunTimeStopHook(void (*hook)()) {
    RunTimeStopHook = hook;
}

void RunTimeError(int code, SourceLocation where) {
    if (auto hook = RunTimeStopHook) {
        RunTimeStopHook = nullptr;  // a fault inside the hook must not loop back into it
        hook();
    }
    // The run time reports where it stopped; a source position stands in for the segment and
    // offset of the original.
    std::string file = where.file_name();
    // Keeps the file name and the folder it is in: /src/platform/Pit.cpp becomes platform/Pit.cpp,
    // while platform/Pit.cpp stays whole.
    if (const auto slash = file.find_last_of('/'); slash != std::string::npos) {
        const auto dir = file.find_last_of('/', slash - 1);
        file = file.substr(dir == std::string::npos ? 0 : dir + 1);
    }
    const std::string line = "Runtime error " + std::to_string(code) + " at " + file + ":" +
                             std::to_string(where.line()) + ".\r\n";
    // Without a machine there is no host to write through, so the report is left out and the exit
    // is still thrown.
    if (Machine::Exists()) WriteStandardOutput(line);
    ExitProgram(code);
}

}  // namespace platform
