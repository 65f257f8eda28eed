// SPDX-License-Identifier: GPL-2.0-or-later
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/DataFiles.h"
#include "platform/ErrorDialog.h"
#include "platform/HostOptions.h"
#include "platform/OplEmulator.h"
#include "platform/SdlHost.h"
#include "platform/StateFile.h"

namespace {

// The folder the running executable is in, so that a build or an unpacked archive finds its
// data wherever it is started from.
std::string ExecutableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    platform::ParsedOptions parsed =
        platform::ParseHostOptions(args, platform::DefaultConfigFile());
    std::fputs(parsed.warnings.c_str(), stderr);
    if (parsed.exitCode) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        if (*parsed.exitCode != 0 && parsed.options.errorDialog) {
            platform::ShowErrorDialog(parsed.err);
        }
        return *parsed.exitCode;
    }
    platform::HostOptions& options = parsed.options;
    if (options.state) {
        platform::ApplyState(platform::ReadState(platform::DefaultStateFile()), parsed.given,
                             options);
    }
    platform::SetDataFolders(platform::DataSearchFolders(options.dataDir, ExecutableFolder()));
    platform::SelectOplEmulator(options.opl);
    return platform::RunOnSdlHost(&ProgramEntry, options);
}
