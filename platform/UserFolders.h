// SPDX-License-Identifier: GPL-2.0-or-later
// Where a user's own files live: the home folder, the folders the system keeps for a
// program's settings, state and data (XDG's on Linux: UserFolders.cpp; Windows' known folders:
// UserFoldersWindows.cpp), and a path written with `~` in front as a shell would read it.
// Everything that places a file in the user's folders asks here, so each system's rule stands
// in one place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// $HOME, or the home folder the password database gives the current user when HOME is unset
// or empty (Windows: the user's profile folder); "" when neither says.
std::string HomeFolder();

#ifndef _WIN32
// `variable` when it holds an absolute path, otherwise the home folder with `underHome`
// added (e.g. "XDG_DATA_HOME", "/.local/share").
std::string XdgFolder(const char* variable, std::string_view underHome);
#endif

// `~`, `~/...`, `~user`, `~user/...`, `$HOME`, `${HOME}` at the start of `path` replaced as a
// shell would; a `~user` nobody is called, or a home nobody knows, leaves the path as written.
// Windows has no `~user`: there `~`, `~/...` and `~\...` only.
std::string ExpandHome(std::string_view path);

// $XDG_CONFIG_HOME/kuvo/kuvo.conf, or ~/.config/kuvo/kuvo.conf (Windows:
// %APPDATA%\kuvo\kuvo.conf).
std::string DefaultConfigFile();
// $XDG_DATA_HOME/kuvo/captures, or ~/.local/share/kuvo/captures (Windows: the Pictures
// folder's kuvo).
std::string DefaultCaptureDir();
// $XDG_STATE_HOME/kuvo/state, or ~/.local/state/kuvo/state (Windows: beside the settings,
// %APPDATA%\kuvo\state).
std::string DefaultStateFile();
// The data folders after the program's own: $XDG_DATA_HOME/kuvo, then each of
// $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /kuvo added (Windows:
// %APPDATA%\kuvo).
std::vector<std::string> UserDataFolders();

}  // namespace platform
