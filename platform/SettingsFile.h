// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file's text: read without ever blocking or growing without bound, and split
// into `name = value` lines under `[section]` heads, each with its line number, so that every
// complaint can say FILE:LINE.
//
// The format: one `name = value` a line; blank lines and lines starting with `;` or `#` are
// comments, as is anything after ` ;` on a line; `[keys]` and the like open a section. A
// name may be given once in each section.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Larger settings files than this are refused unread: no one writes a megabyte of settings.
constexpr std::size_t MaxSettingsBytes = 1 << 20;

struct UserFileText {
    std::optional<std::string> text;  // the file's bytes; nothing when it could not be read
    bool missing = false;             // it is not there at all (not an error for a default)
    std::string error;                // why it could not be read, e.g. "is a folder"
};

// Reads `path` if it is a regular file of at most `maxBytes`. It is opened without blocking
// (a FIFO with no writer returns at once) and looked at before a byte is read, so a FIFO, a
// device such as /dev/zero or a folder is refused by what it is.
UserFileText ReadUserFile(const std::string& path, std::size_t maxBytes = MaxSettingsBytes);

struct SettingsLine {
    std::string section;  // "" before any section head
    std::string name;
    std::string value;
    int line = 0;
};

struct SettingsText {
    std::vector<SettingsLine> lines;
    // The first thing wrong, when there is one: its line and what is wrong with it.
    int errorLine = 0;
    std::string error;
};

// Splits `text` into its settings. `sections` are the section names allowed besides the
// nameless first one. Stops at the first line that is wrong.
SettingsText SplitSettings(std::string_view text, const std::vector<std::string>& sections);

// The name in `known` nearest to `name` (fewest letters changed, added or taken away).
std::string NearestName(std::string_view name, const std::vector<std::string>& known);

}  // namespace platform
