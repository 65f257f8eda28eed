// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/InputMap.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <utility>

#include "platform/KeyboardBuffer.h"
#include "platform/Printable.h"

namespace platform {
namespace {

// Translates bindings between text and SDL's codes, and finds the action for a key or gamepad
// input. The InputMap constructor parses the default texts in the Actions table; SetKeys and
// SetPad each replace one action's list, and FindConflict is for when all of them are in. ForKey
// and ForPad then search the lists in table order, while KeysOf and PadOf turn them back into
// text. The table and the lists are indexed by the action's numeric value, so the rows must follow
// the order of enum Action.
struct ActionInfo {
    Action action;
    std::string_view name;
    std::initializer_list<std::string_view> keys;
    std::initializer_list<std::string_view> pad;
};

// The defaults. Ctrl+Alt+F7 never reaches a program under most X servers (it switches
// consoles), so the FM capture has Ctrl+F7 as well.
const ActionInfo Actions[ActionCount] = {
    {Action::Up, "up", {"Up"}, {"dpup", "lefty-"}},
    {Action::Down, "down", {"Down"}, {"dpdown", "lefty+"}},
    {Action::Left, "left", {"Left"}, {"dpleft", "leftx-"}},
    {Action::Right, "right", {"Right"}, {"dpright", "leftx+"}},
    {Action::Enter, "enter", {"Return", "Keypad Enter"}, {"a"}},
    {Action::Escape, "escape", {"Escape"}, {"b"}},
    {Action::Space, "space", {"Space"}, {"start"}},
    {Action::Help, "help", {"F1"}, {"back"}},
    {Action::Fullscreen, "fullscreen", {"Alt+Return", "Alt+Keypad Enter"}, {}},
    {Action::Pause, "pause", {"Pause", "Alt+Pause"}, {}},
    {Action::Screenshot, "screenshot", {"Ctrl+F5"}, {}},
    {Action::SoundCapture, "sound-capture", {"Ctrl+F6"}, {}},
    {Action::FmCapture, "fm-capture", {"Ctrl+F7", "Ctrl+Alt+F7"}, {}},
    {Action::Mute, "mute", {"Ctrl+F8"}, {}},
    {Action::VolumeDown, "volume-down", {"Ctrl+-", "Ctrl+Keypad -"}, {}},
    {Action::VolumeUp, "volume-up", {"Ctrl+=", "Ctrl++", "Ctrl+Keypad +"}, {}},
    {Action::ScaleDown, "scale-down", {"Ctrl+F11"}, {}},
    {Action::ScaleUp, "scale-up", {"Ctrl+F12"}, {}},
};

// Far more than anyone binds, and few enough that looking a key up stays cheap.
constexpr std::size_t MaxInputsPerAction = 16;

// Returns a view into the caller's text, valid as long as that text is.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// `word` must be in lower case, since only `text` is lowered. A text equal to the word does not
// count, so a prefix is taken off just when something follows it: "Ctrl++" leaves "+", while
// "Ctrl+" is kept whole and then fails as a key name.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() <= word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    }
    return true;
}

std::optional<Action> FindAction(std::string_view name) {
    for (const ActionInfo& info : Actions) {
        if (info.name == name) return info.action;
    }
    return std::nullopt;
}

// The comma-separated list `text` through `parse`; the first entry it does not know stops it.
template <class Item, class Parse>
std::string ParseList(std::string_view text, Parse parse, std::vector<Item>& items,
                      std::string_view kind) {
    // Cleared first, so a line replaces the defaults and does not add to them; an empty value
    // leaves the action with no input. After an error the list holds the entries read so far.
    items.clear();
    text = Trim(text);
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view entry = Trim(text.substr(0, comma));
        // Nothing is left after a last comma, so "W," ends the loop with one entry, while "W,,X"
        // yields an empty entry, which both parsers refuse.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const auto item = parse(entry);
        if (!item) return "`" + Printable(entry) + "` is no " + std::string(kind);
        // A repeat is dropped silently, so "W, w" binds one key, and the limit below counts
        // distinct inputs: the 17th is refused.
        if (std::find(items.begin(), items.end(), *item) == items.end()) items.push_back(*item);
        if (items.size() > MaxInputsPerAction) {
            return "more than " + std::to_string(MaxInputsPerAction) + " inputs for one action";
        }
    }
    return {};
}

template <class Item, class Name>
std::string JoinNames(const std::vector<Item>& items, Name name) {
    std::string text;
    for (const Item& item : items) text += (text.empty() ? "" : ", ") + name(item);
    return text;
}

template <class Item, class Name>
std::optional<InputMap::Conflict> FindIn(const std::array<std::vector<Item>, ActionCount>& bindings,
                                         const std::array<int, ActionCount>& lines, Name name) {
    for (std::size_t a = 0; a < ActionCount; ++a) {
        for (std::size_t b = a + 1; b < ActionCount; ++b) {
            for (const Item& item : bindings[a]) {
                if (std::find(bindings[b].begin(), bindings[b].end(), item) == bindings[b].end()) {
                    continue;
                }
                const bool laterIsB = lines[b] >= lines[a];
                const std::size_t later = laterIsB ? b : a;
                const std::size_t earlier = laterIsB ? a : b;
                const std::string where = lines[earlier] == 0
                                              ? "by default"
                                              : "on line " + std::to_string(lines[earlier]);
                return InputMap::Conflict{lines[later],
                                          name(item) + " is bound to both `" +
                                              std::string(Actions[later].name) + "` and `" +
                                              std::string(Actions[earlier].name) + "` (" + where +
                                              "); give one of them other keys"};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view ActionName(Action action) {
    return Actions[static_cast<std::size_t>(action)].name;
}

// Pairs a character code with a scan code, as the PC BIOS reports keys: the arrows have no
// character and carry 0, Enter is 13, Esc 27 and Space 32. The host's own actions give nothing, so
// they have no keystroke to pass to the game.
std::optional<Keystroke> GameKeystroke(Action action) {
    switch (action) {
        case Action::Up:
            return Keystroke{0, scan::Up};
        case Action::Down:
            return Keystroke{0, scan::Down};
        case Action::Left:
            return Keystroke{0, scan::Left};
        case Action::Right:
            return Keystroke{0, scan::Right};
        case Action::Enter:
            return Keystroke{13, scan::Enter};
        case Action::Escape:
            return Keystroke{27, scan::Esc};
        case Action::Space:
            return Keystroke{32, scan::Space};
        default:
            return std::nullopt;
    }
}

std::optional<KeyChord> ParseKeyChord(std::string_view text) {
    KeyChord chord;
    text = Trim(text);
    // Prefixes come off one at a time in any order and letter case. "alt+Ctrl+F7" loses 4
    // characters, then 5, and leaves "F7" with both bits set.
    for (;;) {
        if (StartsWithWord(text, "ctrl+")) {
            chord.modifiers |= ModCtrl;
            text.remove_prefix(5);
        } else if (StartsWithWord(text, "alt+")) {
            chord.modifiers |= ModAlt;
            text.remove_prefix(4);
        } else if (StartsWithWord(text, "shift+")) {
            chord.modifiers |= ModShift;
            text.remove_prefix(6);
        } else {
            break;
        }
    }
    if (text.empty() || text.size() > 64) return std::nullopt;
    // A view need not end in a null character, which SDL's C function relies on, hence the copy.
    const std::string name(text);
    chord.key = SDL_GetKeyFromName(name.c_str());
    if (chord.key == SDLK_UNKNOWN) return std::nullopt;
    return chord;
}

// Writes the modifiers in a fixed order whatever the player typed, so "alt+ctrl+f7" comes back as
// "Ctrl+Alt+F7". ParseKeyChord reads the same form.
std::string KeyChordName(const KeyChord& chord) {
    std::string name;
    if ((chord.modifiers & ModCtrl) != 0) name += "Ctrl+";
    if ((chord.modifiers & ModAlt) != 0) name += "Alt+";
    if ((chord.modifiers & ModShift) != 0) name += "Shift+";
    return name + SDL_GetKeyName(chord.key);
}

std::optional<PadInput> ParsePadInput(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.size() > 32) return std::nullopt;
    std::string name(text);
    // Buttons are tried with the whole text, before a sign is cut off for the axes.
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button != SDL_CONTROLLER_BUTTON_INVALID) return PadInput{PadInput::Kind::Button, button};
    PadInput::Kind kind = PadInput::Kind::AxisPlus;
    // back() needs a character to look at; the test for empty text above sees to that.
    if (name.back() == '-' || name.back() == '+') {
        kind = name.back() == '-' ? PadInput::Kind::AxisMinus : PadInput::Kind::AxisPlus;
        name.pop_back();
    }
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
    // A trigger only moves one way; a stick needs its direction named.
    const bool trigger =
        axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // Equal sizes mean that no sign was cut off. A trigger must have none and a stick must have
    // one: "lefttrigger" and "leftx-" pass, "lefttrigger+" and "leftx" are refused.
    if (trigger != (name.size() == text.size())) return std::nullopt;
    if (trigger && kind != PadInput::Kind::AxisPlus) return std::nullopt;
    return PadInput{kind, axis};
}

std::string PadInputName(const PadInput& input) {
    if (input.kind == PadInput::Kind::Button) {
        const char* name = SDL_GameControllerGetStringForButton(
            static_cast<SDL_GameControllerButton>(input.index));
        // SDL may return null here, and a std::string must not be built from that.
        return name != nullptr ? name : "?";
    }
    const auto axis = static_cast<SDL_GameControllerAxis>(input.index);
    const char* name = SDL_GameControllerGetStringForAxis(axis);
    std::string text = name != nullptr ? name : "?";
    // Triggers are written without a sign because ParsePadInput refuses one on them.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        return text;
    }
    return text + (input.kind == PadInput::Kind::AxisMinus ? "-" : "+");
}

InputMap::InputMap() {
    for (const ActionInfo& info : Actions) {
        const auto at = static_cast<std::size_t>(info.action);
        // The results are dereferenced unchecked, so each default in the table must be a name SDL
        // knows; the same goes for the gamepad inputs below.
        for (std::string_view key : info.keys) keys_[at].push_back(*ParseKeyChord(key));
        for (std::string_view input : info.pad) pad_[at].push_back(*ParsePadInput(input));
    }
}

// An unknown action changes nothing and returns "", like success, so the caller has to check the
// name first. The line is kept for FindConflict, which cites it.
std::string InputMap::SetKeys(std::string_view action, std::string_view keys, int line) {
    const auto found = FindAction(action);
    if (!found) return {};
    const auto at = static_cast<std::size_t>(*found);
    keyLines_[at] = line;
    return ParseList(keys, ParseKeyChord, keys_[at], "key SDL knows (e.g. W, Up, Ctrl+F7)");
}

// Works like SetKeys, but with its own lists and line numbers, so a key and a gamepad input of one
// action can come from different lines.
std::string InputMap::SetPad(std::string_view action, std::string_view inputs, int line) {
    const auto found = FindAction(action);
    if (!found) return {};
    const auto at = static_cast<std::size_t>(*found);
    padLines_[at] = line;
    return ParseList(inputs, ParsePadInput, pad_[at],
                     "gamepad button or axis (e.g. a, dpup, lefty-)");
}

// Reports one clash at a time, keys before the gamepad. A key and a gamepad input are not compared
// with each other.
std::optional<InputMap::Conflict> InputMap::FindConflict() const {
    if (auto conflict = FindIn(keys_, keyLines_, KeyChordName)) return conflict;
    return FindIn(pad_, padLines_, PadInputName);
}

// Ctrl and Alt must match exactly, while a Shift the chord does not name is let through. Shift+Up
// thus still finds "Up", and Ctrl+Shift+= finds "Ctrl+=". Such a match is put in `loose` and the
// search goes on, as a later action may name Shift itself; if none does, the first loose match is
// the answer.
std::optional<Action> InputMap::ForKey(std::int32_t key, std::uint8_t modifiers) const {
    std::optional<Action> loose;
    for (std::size_t a = 0; a < ActionCount; ++a) {
        for (const KeyChord& chord : keys_[a]) {
            if (chord.key != key) continue;
            if ((chord.modifiers & (ModCtrl | ModAlt)) != (modifiers & (ModCtrl | ModAlt))) {
                continue;
            }
            // A chord that names Shift wins over one that leaves it open.
            if (chord.modifiers == modifiers) return static_cast<Action>(a);
            // A chord that names Shift is passed over when Shift is not held.
            if ((chord.modifiers & ModShift) == 0 && !loose) loose = static_cast<Action>(a);
        }
    }
    return loose;
}

// The first action in table order wins, which matters only while two share an input, the case
// FindConflict reports.
std::optional<Action> InputMap::ForPad(const PadInput& input) const {
    for (std::size_t a = 0; a < ActionCount; ++a) {
        if (std::find(pad_[a].begin(), pad_[a].end(), input) != pad_[a].end()) {
            return static_cast<Action>(a);
        }
    }
    return std::nullopt;
}

std::string InputMap::KeysOf(Action action) const {
    return JoinNames(keys_[static_cast<std::size_t>(action)], KeyChordName);
}

std::string InputMap::PadOf(Action action) const {
    return JoinNames(pad_[static_cast<std::size_t>(action)], PadInputName);
}

// Gives the names in table order, spelled as SetKeys and SetPad expect them.
std::vector<std::string> InputMap::ActionNames() {
    std::vector<std::string> names;
    for (const ActionInfo& info : Actions) names.emplace_back(info.name);
    return names;
}

}  // namespace platform
