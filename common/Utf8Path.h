// SPDX-License-Identifier: GPL-2.0-or-later
// Paths are UTF-8 strings everywhere in the program. On Windows the C library's narrow calls
// read a path in the ANSI code page, where a folder named in Hangul (or a user name in any
// script the code page lacks) cannot be spelled, so every call that opens a file goes through
// the wide forms here; elsewhere these are the plain calls.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace utf8 {

// What joins a folder and a name in the paths the player reads: Windows' own backslash there.
#ifdef _WIN32
inline constexpr const char* Separator = "\\";
#else
inline constexpr const char* Separator = "/";
#endif

inline std::filesystem::path ToPath(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// std::fopen for a UTF-8 path; `mode` is ASCII ("rb", "wb").
inline std::FILE* Open(const std::string& path, const char* mode) {
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(ToPath(path).c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace utf8
