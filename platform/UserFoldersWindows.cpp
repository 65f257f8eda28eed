// SPDX-License-Identifier: GPL-2.0-or-later
// The player's folders on Windows: settings and remembered state in %APPDATA%\kuvo (the
// folder SDL gives an application for its own files), captures in the Pictures folder, and
// the data looked for here, beside the program, then in %APPDATA%\kuvo. All in UTF-8.
#include <SDL.h>
#include <shlobj.h>
#include <windows.h>

#include "common/Utf8Path.h"
#include "platform/HostOptions.h"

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

}  // namespace

std::string DefaultConfigFile() {
    return ApplicationFolder() + "\\kuvo.conf";
}

// The Pictures folder wherever the user has moved it, not always %USERPROFILE%\Pictures.
std::string DefaultCaptureDir() {
    wchar_t* pictures = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &pictures) == S_OK) {
        folder = utf8::FromPath(std::filesystem::path(pictures) / L"kuvo");
    }
    ::CoTaskMemFree(pictures);
    return folder;
}

std::vector<std::string> DataSearchFolders(const std::string& dataDir, const std::string& exeDir) {
    if (!dataDir.empty()) return {dataDir};
    std::vector<std::string> folders{""};
    if (!exeDir.empty()) folders.push_back(exeDir);
    if (std::string own = ApplicationFolder(); !own.empty()) folders.push_back(own);
    return folders;
}

}  // namespace platform
