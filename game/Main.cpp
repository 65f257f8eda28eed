// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/DataFiles.h"
#include "platform/HostOptions.h"
#include "platform/OplEmulator.h"
#include "platform/Process.h"
#include "platform/SdlHost.h"

int main(int argc, char** argv) {
    platform::StartProcess();
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    const platform::ParsedOptions parsed =
        platform::ParseHostOptions(args, platform::DefaultConfigFile());
    if (parsed.exitCode) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        return platform::EndProcess(*parsed.exitCode);
    }
    platform::SetDataFolders(
        platform::DataSearchFolders(parsed.options.dataDir, platform::ExecutableFolder()));
    platform::SelectOplEmulator(parsed.options.opl);
    return platform::EndProcess(platform::RunOnSdlHost(&ProgramEntry, parsed.options));
}
