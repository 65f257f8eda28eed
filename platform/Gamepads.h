// SPDX-License-Identifier: GPL-2.0-or-later
// Gamepads through SDL's game-controller API: plugged in and out while the game runs, their
// buttons and sticks turned into actions by the input map. A held direction repeats as a held
// arrow key does.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/InputMap.h"

namespace platform {

class Gamepads {
  public:
    using Clock = std::chrono::steady_clock;
    struct Repeat {
        std::chrono::milliseconds delay{660};
        std::chrono::milliseconds interval{40};
    };
    // `press` runs an action; `notice` gets "gamepad connected: NAME" and the like.
    Gamepads(const InputMap& map, std::function<void(Action)> press,
             std::function<void(const std::string&)> notice);
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game-controller subsystem; pads already plugged in come as events.
    void Start();
    void SetRepeat(Repeat repeat) { repeat_ = repeat; }

    // Takes a controller event; false for any other.
    bool Handle(const SDL_Event& event);
    // Repeats held directions that are due.
    void Tick(Clock::time_point now);

  private:
    void Input(const PadInput& input, bool down);

    const InputMap& map_;
    std::function<void(Action)> press_;
    std::function<void(const std::string&)> notice_;
    std::vector<SDL_GameController*> open_;
    bool started_ = false;
    Repeat repeat_{};
    // How many inputs hold each action down, and when it next repeats.
    std::array<int, ActionCount> held_{};
    std::array<Clock::time_point, ActionCount> nextRepeat_{};
    // Which way each axis of the pads was last pushed: -1, 0 or 1.
    std::array<int, SDL_CONTROLLER_AXIS_MAX> axisWay_{};
};

}  // namespace platform
