// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Gamepads.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

// A stick counts as pushed past half way and as let go under a third, so that a stick resting
// near the line does not chatter.
constexpr int PushedAt = 16384;
constexpr int ReleasedAt = 10923;

// The other actions run once per press, however long the button is held.
bool Repeats(Action action) {
    return action == Action::Up || action == Action::Down || action == Action::Left ||
           action == Action::Right;
}

}  // namespace

// The map is kept by reference, so it must outlive this object.
Gamepads::Gamepads(const InputMap& map, std::function<void(Action)> press,
                   std::function<void(const std::string&)> notice)
    : map_(map), press_(std::move(press)), notice_(std::move(notice)) {}

Gamepads::~Gamepads() {
    for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
    // SDL counts subsystem starts, so only a start that succeeded is paired with a quit. The pads
    // are closed first, while the subsystem is still up.
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Start() {
    if (started_) return;
    // A failed start leaves the flag false, so a later call tries again.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

bool Gamepads::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In an added event `which` is a device index; in the removed event below it is the
            // joystick's instance id, hence the search there.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (pad == nullptr) return true;
            if (std::find(open_.begin(), open_.end(), pad) != open_.end()) {
                SDL_GameControllerClose(pad);  // one opened already; the count goes back
                return true;
            }
            open_.push_back(pad);
            const char* name = SDL_GameControllerName(pad);
            notice_(std::string("gamepad connected: ") + (name != nullptr ? name : "unnamed"));
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto gone = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* p) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) ==
                       event.cdevice.which;
            });
            if (gone == open_.end()) return true;
            SDL_GameControllerClose(*gone);
            open_.erase(gone);
            // What the pad held is let go; a direction must not repeat for ever.
            held_.fill(0);
            // The counts and axis ways are shared by all pads, so those of a pad still connected
            // are cleared too.
            axisWay_.fill(0);
            notice_("gamepad disconnected");
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Input(PadInput{PadInput::Kind::Button, event.cbutton.button},
                  event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            const auto axis = static_cast<std::size_t>(event.caxis.axis);
            if (axis >= axisWay_.size()) return true;
            const int value = event.caxis.value;
            // Between the two thresholds the old way stands: a value of 12,000 stays 1 after a
            // push to 20,000, but stays 0 when coming from rest.
            int way = axisWay_[axis];
            if (value >= PushedAt) way = 1;
            if (value <= -PushedAt) way = -1;
            if (std::abs(value) < ReleasedAt) way = 0;
            if (way == axisWay_[axis]) return true;
            const int index = static_cast<int>(axis);
            // A stick thrown from one side to the other can skip the middle, going from 1 straight
            // to -1. The old direction is let go before the new one is pressed, so that its hold
            // count does not stay up.
            if (axisWay_[axis] != 0) {
                Input(PadInput{axisWay_[axis] < 0 ? PadInput::Kind::AxisMinus
                                                  : PadInput::Kind::AxisPlus,
                               index},
                      false);
            }
            axisWay_[axis] = way;
            if (way != 0) {
                Input(
                    PadInput{way < 0 ? PadInput::Kind::AxisMinus : PadInput::Kind::AxisPlus, index},
                    true);
            }
            return true;
        }
        default:
            return false;
    }
}

void Gamepads::Input(const PadInput& input, bool down) {
    const auto action = map_.ForPad(input);
    if (!action) return;
    const auto at = static_cast<std::size_t>(*action);
    if (!down) {
        // A release may come after a disconnect has cleared the counts, so the count stops at
        // zero.
        held_[at] = std::max(0, held_[at] - 1);
        return;
    }
    // Two inputs mapped to one action count as 2, and letting go of one leaves the action held and
    // repeating. Each press runs the action at once and starts the delay afresh.
    ++held_[at];
    nextRepeat_[at] = Clock::now() + repeat_.delay;
    press_(*action);
}

void Gamepads::Tick(Clock::time_point now) {
    for (std::size_t at = 0; at < ActionCount; ++at) {
        const auto action = static_cast<Action>(at);
        if (held_[at] == 0 || !Repeats(action) || now < nextRepeat_[at]) continue;
        // One repeat per tick however late it comes, as a keyboard's repeat never bunches.
        nextRepeat_[at] += repeat_.interval;
        // With a 40 ms interval and a repeat due at 1000, a tick at 1010 sets the next to 1040 and
        // keeps the rhythm. A tick at 1100 finds 1040 already past and sets 1140, dropping the
        // missed repeats.
        if (nextRepeat_[at] <= now) nextRepeat_[at] = now + repeat_.interval;
        press_(action);
    }
}

}  // namespace platform
