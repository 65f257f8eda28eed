// SPDX-License-Identifier: GPL-2.0-or-later
// Windows names files in UTF-16; the program keeps every path in UTF-8. The file writer and
// reader convert at the system call.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <string>

namespace files {

// The path as Windows takes it; empty when `utf8` is no valid UTF-8.
inline std::wstring WidePath(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                          static_cast<int>(utf8.size()), nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), count);
    return wide;
}

}  // namespace files
#endif
