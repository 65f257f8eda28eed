// SPDX-License-Identifier: GPL-2.0-or-later
// The player's folders on Windows: settings and remembered state in %APPDATA%\kuvo (the
// folder SDL gives an application for its own files), captures in the Pictures folder, and
// the data looked for in %APPDATA%\kuvo after the current folder and the program's. All in
// UTF-8.
#include <SDL.h>
#include <shlobj.h>
#include <windows.h>

#include "common/Utf8Path.h"
#include "platform/UserFolders.h"

namespace platform {
namespace {

// %APPDATA%\kuvo, made when missing; empty when Windows names no such folder.
std::string ApplicationFolder() {
    char* path = SDL_GetPrefPath(nullptr, "kuvo");
    if (path == nullptr) return {};
    std::string folder(path);
    SDL_free(path);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

// A known folder wherever the user has moved it (Pictures need not be under the profile);
// empty when Windows names none.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id, DWORD flags) {
    wchar_t* found = nullptr;
    std::filesystem::path folder;
    if (::SHGetKnownFolderPath(id, flags, nullptr, &found) == S_OK) folder = found;
    ::CoTaskMemFree(found);
    return folder;
}

}  // namespace

std::string HomeFolder() {
    return utf8::FromPath(KnownFolder(FOLDERID_Profile, 0));
}

std::string ExpandHome(std::string_view path) {
    if (!path.starts_with('~')) return std::string(path);
    const std::string_view rest = path.substr(1);
    if (!rest.empty() && rest.front() != '/' && rest.front() != '\\') return std::string(path);
    const std::string home = HomeFolder();
    if (home.empty()) return std::string(path);
    return home + std::string(rest);
}

std::string DefaultConfigFile() {
    return ApplicationFolder() + "\\kuvo.conf";
}

std::string DefaultCaptureDir() {
    const std::filesystem::path pictures = KnownFolder(FOLDERID_Pictures, KF_FLAG_CREATE);
    return pictures.empty() ? std::string() : utf8::FromPath(pictures / L"kuvo");
}

std::string DefaultStateFile() {
    return ApplicationFolder() + "\\state";
}

std::vector<std::string> UserDataFolders() {
    if (std::string own = ApplicationFolder(); !own.empty()) return {own};
    return {};
}

}  // namespace platform
