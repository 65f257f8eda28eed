// SPDX-License-Identifier: GPL-2.0-or-later
// What each key and each gamepad input does: the game's keys (arrows, Enter, Esc, Space), the
// host's actions (help, captures, mute, volume, scale, pause, full screen), with the defaults
// the README lists and the changes a settings file's [keys] and [gamepad] sections make.
//
// A key is a chord of SDL key name and modifiers, written "Ctrl+Alt+F7" or "W"; a pad input is
// an SDL game-controller button ("a", "dpup", "back") or an axis pushed one way ("lefty-" is
// the left stick up). A line names an action and lists its inputs, which replace the defaults
// of that action: `up = Up, W`. Keys not bound to any action reach the game as they always
// have, so a game key keeps its own key even when not listed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace platform {

enum class Action : std::uint8_t {
    Up,
    Down,
    Left,
    Right,
    Enter,
    Escape,
    Space,
    Help,
    Fullscreen,
    Pause,
    Screenshot,
    SoundCapture,
    FmCapture,
    Mute,
    VolumeDown,
    VolumeUp,
    ScaleDown,
    ScaleUp,
};
constexpr std::size_t ActionCount = 18;

std::string_view ActionName(Action action);
// The keystroke the game gets for one of its own keys; nothing for a host action.
std::optional<Keystroke> GameKeystroke(Action action);

// Modifier bits of a chord. Shift only counts when the chord names it, so that Ctrl+= works
// on layouts where = needs Shift.
enum Modifier : std::uint8_t { ModCtrl = 1, ModAlt = 2, ModShift = 4 };

struct KeyChord {
    std::int32_t key = 0;  // an SDL_Keycode
    std::uint8_t modifiers = 0;
    bool operator==(const KeyChord&) const = default;
};

struct PadInput {
    enum class Kind : std::uint8_t { Button, AxisMinus, AxisPlus };
    Kind kind = Kind::Button;
    int index = 0;  // an SDL_GameControllerButton or SDL_GameControllerAxis
    bool operator==(const PadInput&) const = default;
};

// "Ctrl+F7" -> the chord; nothing for a name SDL does not know.
std::optional<KeyChord> ParseKeyChord(std::string_view text);
std::string KeyChordName(const KeyChord& chord);
std::optional<PadInput> ParsePadInput(std::string_view text);
std::string PadInputName(const PadInput& input);

class InputMap {
  public:
    InputMap();  // the defaults

    // One line of [keys] or [gamepad]: the action's inputs, comma-separated (none: the action
    // has no key). Returns what is wrong, or "".
    std::string SetKeys(std::string_view action, std::string_view keys, int line);
    std::string SetPad(std::string_view action, std::string_view inputs, int line);

    // A key or pad input bound to two actions, once every line is in: the line of the later
    // binding and what is wrong; nothing when all is well.
    struct Conflict {
        int line = 0;
        std::string what;
    };
    std::optional<Conflict> FindConflict() const;

    // The action of a key pressed with these modifiers (ModCtrl etc.), if any.
    std::optional<Action> ForKey(std::int32_t key, std::uint8_t modifiers) const;
    std::optional<Action> ForPad(const PadInput& input) const;

    // "Ctrl+F7, Ctrl+Alt+F7" ("" for none).
    std::string KeysOf(Action action) const;
    std::string PadOf(Action action) const;

    static std::vector<std::string> ActionNames();

  private:
    std::array<std::vector<KeyChord>, ActionCount> keys_;
    std::array<std::vector<PadInput>, ActionCount> pad_;
    std::array<int, ActionCount> keyLines_{};  // the settings line that set each; 0: default
    std::array<int, ActionCount> padLines_{};
};

}  // namespace platform
