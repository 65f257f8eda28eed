// SPDX-License-Identifier: GPL-2.0-or-later
// A path that the C library's narrow calls can open on Windows, for a library that takes file
// names as char strings only (CLI11 reads the settings file so). Those calls read a name in
// the ANSI code page, where a user folder named in Hangul cannot be spelled.
#pragma once

#include <string>

namespace platform::windows {

// `path` (UTF-8) itself when it is ASCII or the file does not exist; otherwise its short
// (8.3) form, which Windows keeps in ASCII on volumes that have short names.
std::string NarrowOpenable(const std::string& path);

}  // namespace platform::windows
