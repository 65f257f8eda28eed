// SPDX-License-Identifier: GPL-2.0-or-later
// A virtual gamepad for the end-to-end tests, worked through a FIFO named by the environment
// variable KUVO_TEST_PAD: SDL's own virtual joystick, so the pad comes through the same
// game-controller events, hot-plug included, as a real one. Lines written to the FIFO:
//   attach | detach | button NAME 1|0 | axis NAME VALUE      (names as in the [gamepad] section)
// Without the variable nothing here runs.
#pragma once

#include <SDL.h>

#include <string>

namespace platform {

class TestPad {
  public:
    TestPad();
    ~TestPad();
    TestPad(const TestPad&) = delete;
    TestPad& operator=(const TestPad&) = delete;

    // Carries out the lines written since the last call.
    void Poll();

  private:
    void Run(const std::string& line);

    int fd_ = -1;
    std::string pending_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

}  // namespace platform
