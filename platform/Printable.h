// SPDX-License-Identifier: GPL-2.0-or-later
// Text from a user's file or command line as it may go into a message: a terminal shown a
// control byte from a hostile file can be made to do anything, and a dialog shows binary
// junk as garbage.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with every control byte, DEL, C1 control and byte that is not part of valid UTF-8
// written as \xNN (and a backslash as \\; on Windows, whose paths are full of them, only one
// before an x); printable UTF-8, Hangul included, stays as it is.
// Past `maxBytes` of input the rest is left off and "..." added.
std::string Printable(std::string_view text, std::size_t maxBytes = 200);

}  // namespace platform
