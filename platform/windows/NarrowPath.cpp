// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows/NarrowPath.h"

#include <windows.h>

#include <algorithm>

#include "common/Utf8Path.h"

namespace platform::windows {

// Pure ASCII paths return at once without asking Windows; for others the short form is used only
// if it proves to be ASCII, and every failure falls back to the path given.
std::string NarrowOpenable(const std::string& path) {
    if (std::all_of(path.begin(), path.end(), [](char c) { return (c & 0x80) == 0; })) {
        return path;
    }
    const std::wstring wide = utf8::ToPath(path).wstring();
    std::wstring shortName(32768, L'\0');
    const DWORD length =
        ::GetShortPathNameW(wide.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    // Zero means the call failed; a result not below the buffer size means the name did not fit.
    if (length == 0 || length >= shortName.size()) return path;
    shortName.resize(length);
    const std::string narrow = utf8::FromPath(std::filesystem::path(shortName));
    const bool ascii =
        std::all_of(narrow.begin(), narrow.end(), [](char c) { return (c & 0x80) == 0; });
    return ascii ? narrow : path;
}

}  // namespace platform::windows
