// SPDX-License-Identifier: GPL-2.0-or-later
// Paths are UTF-8 strings everywhere in the program. Windows names files in UTF-16, and its C
// library's narrow calls read a path in the ANSI code page, where a folder named in Hangul (or
// a user name in any script the code page lacks) cannot be spelled, so every call that opens a
// file goes through the wide forms here; elsewhere these are the plain calls.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace utf8 {

// What joins a folder and a name in the paths the player reads: Windows' own backslash there.
#ifdef _WIN32
inline constexpr const char* Separator = "\\";
#else
inline constexpr const char* Separator = "/";
#endif

#ifdef _WIN32
// The path as Windows takes it; empty when `text` is no valid UTF-8, so that nothing opens
// instead of the conversion throwing.
inline std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                            static_cast<int>(text.size()), nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                          wide.data(), count);
    return wide;
}

inline std::filesystem::path ToPath(std::string_view text) {
    return std::filesystem::path(Wide(text));
}
#else
inline std::filesystem::path ToPath(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
#endif

inline std::string FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// std::fopen for a UTF-8 path; `mode` is ASCII ("rb", "wb").
inline std::FILE* Open(const std::string& path, const char* mode) {
#ifdef _WIN32
    std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(Wide(path).c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

}  // namespace utf8
