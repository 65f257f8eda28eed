// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/TestPad.h"

#include <fcntl.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <sstream>

namespace platform {

// Lets a test drive a virtual SDL joystick by writing text lines to a FIFO. The constructor only
// opens the FIFO; Poll drains it into a buffer, cuts off whole lines and hands each to Run, which
// changes the device. Button and axis lines act only between an attach and a detach.
TestPad::TestPad() {
#ifndef _WIN32  // the FIFO is POSIX's; on Windows the pad stays unattached
    const char* path = std::getenv("KUVO_TEST_PAD");
    if (path == nullptr || *path == '\0') return;
    // Without O_NONBLOCK the open would wait for a writer, and each read in Poll would stall the
    // caller.
    fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
}

TestPad::~TestPad() {
    // The open handle goes before the device it belongs to, as in the detach command.
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
#ifndef _WIN32
    if (fd_ >= 0) ::close(fd_);
#endif
}

void TestPad::Poll() {
#ifndef _WIN32
    if (fd_ < 0) return;
    char buffer[512];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        // Zero means no writer has the FIFO open, a negative result that nothing is waiting;
        // either way the descriptor stays open for the next call.
        if (got <= 0) break;
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
    // Text after the last newline stays in pending_ until a later read completes the line.
    for (auto end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        Run(line);
    }
#endif
}

void TestPad::Run(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    std::string name;
    int value = 0;
    // Missing words leave name empty and value 0, so "button a" is a release.
    words >> command >> name >> value;
    if (command == "attach" && device_ < 0) {
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                            SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        if (device_ >= 0) joystick_ = SDL_JoystickOpen(device_);
    } else if (command == "detach" && device_ >= 0) {
        if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
    } else if (command == "button" && joystick_ != nullptr) {
        const auto button = SDL_GameControllerGetButtonFromString(name.c_str());
        SDL_JoystickSetVirtualButton(joystick_, button, static_cast<Uint8>(value != 0));
    } else if (command == "axis" && joystick_ != nullptr) {
        const auto axis = SDL_GameControllerGetAxisFromString(name.c_str());
        SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
    }
    // The virtual stick reports only its state at each update: a press and a release written
    // together would otherwise never be seen.
    SDL_JoystickUpdate();
}

}  // namespace platform
