// SPDX-License-Identifier: GPL-2.0-or-later
// What the F1 help says, in one place for the desktop and the web page: the game's keys, the
// host's keys, the gamepad, and an English gloss of the game's Korean texts. The game's texts
// themselves stay as they are; the gloss is the host's, shown beside them.
#pragma once

#include <span>
#include <string_view>

namespace platform::help {

enum class Where { Both, Desktop, Web };

struct KeyLine {
    std::string_view keys;  // as they are by default
    std::string_view does;
    Where where = Where::Both;
    // The settings file's names of the actions the line stands for, space-separated: a host
    // that lets the player move keys shows the keys the player chose instead of `keys`.
    std::string_view actions = {};
};

// `korean` is the game's text exactly as it shows it (UTF-8 here, Johab in the game), spaces
// included, so the help can draw it with the game's own glyphs.
struct GlossLine {
    std::string_view korean;
    std::string_view english;
};

struct GlossSection {
    std::string_view title;
    std::span<const GlossLine> lines;
};

constexpr std::string_view Title = "Kuvo - help";
constexpr std::string_view Closing = "F1 or Esc closes this help";
// The start-up hint, shown for a moment over the picture.
constexpr std::string_view Hint = "F1: help";

std::span<const KeyLine> GameKeys();
std::span<const KeyLine> HostKeys();
std::span<const KeyLine> GamepadButtons();
// The command menu, the status window and the about box.
std::span<const GlossSection> Gloss();

}  // namespace platform::help
