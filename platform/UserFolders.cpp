// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// The password database's entry, through the reentrant call with a buffer of its own size.
std::string PasswordHome(const char* user) {
    // sysconf may answer -1 when there is no fixed limit, hence the fallback size. An entry too
    // big for the buffer makes the lookup fail, and the result is empty.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    const int failed = user != nullptr
                           ? ::getpwnam_r(user, &entry, buffer.data(), buffer.size(), &found)
                           : ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // An unknown user is not an error to these calls: they return 0 and leave found null, so both
    // must be checked.
    if (failed != 0 || found == nullptr || found->pw_dir == nullptr) return {};
    // pw_dir points into buffer, so it has to be copied into the returned string before buffer is
    // destroyed.
    return found->pw_dir;
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    return PasswordHome(nullptr);
}

std::string XdgFolder(const char* variable, std::string_view underHome) {
    // Testing for a leading slash turns down an empty value and a relative path alike; both fall
    // back to the home folder.
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return value;
    return HomeFolder() + std::string(underHome);
}

std::string ExpandHome(std::string_view path) {
    std::string_view rest;
    std::string home;
    if (path.starts_with('~')) {
        const auto slash = path.find('/');
        // For "~ann/x" the slash is at 4, so user is the three characters "ann" and rest is "/x".
        // With no slash, everything after the tilde is the user.
        const std::string user(
            path.substr(1, slash == std::string_view::npos ? path.npos : slash - 1));
        rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
        // A bare tilde follows HOME first, whereas a named user is looked up in the password
        // database only.
        home = user.empty() ? HomeFolder() : PasswordHome(user.c_str());
    } else {
        for (std::string_view name : {"${HOME}", "$HOME"}) {
            if (!path.starts_with(name)) continue;
            rest = path.substr(name.size());
            // $HOMEWORK is another variable; only a whole name is HOME.
            if (!rest.empty() && rest.front() != '/') return std::string(path);
            home = HomeFolder();
            break;
        }
        // Also the way out for a path with neither prefix, since home was never filled.
        if (home.empty()) return std::string(path);
    }
    if (home.empty()) return std::string(path);
    return home + std::string(rest);
}

std::string DefaultConfigFile() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config") + "/kuvo/kuvo.conf";
}

std::string DefaultCaptureDir() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share") + "/kuvo/captures";
}

std::string DefaultStateFile() {
    return XdgFolder("XDG_STATE_HOME", "/.local/state") + "/kuvo/state";
}

// The user's own folder comes first, then the system ones in the order listed.
std::vector<std::string> UserDataFolders() {
    std::vector<std::string> folders{XdgFolder("XDG_DATA_HOME", "/.local/share") + "/kuvo"};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dirs != nullptr && *dirs != '\0' ? dirs
                                                             : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');) {
        // An empty entry, as in "/a::/b", would otherwise become "/kuvo" at the root.
        if (!dir.empty()) folders.push_back(dir + "/kuvo");
    }
    return folders;
}

}  // namespace platform
