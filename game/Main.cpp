// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/DataFiles.h"
#include "platform/ErrorDialog.h"
#include "platform/HostOptions.h"
#include "platform/OplEmulator.h"
#include "platform/Process.h"
#include "platform/SdlHost.h"
#include "platform/StateFile.h"

// Turns the command line and the settings file into host options and runs the game under the SDL
// host. When parsing already gives an exit code, its texts are printed and the run ends there;
// otherwise the saved state is applied if wanted, and the data folders and the OPL emulator are
// set before ProgramEntry starts. Both ways out hand their code to EndProcess.
int main(int argc, char** argv) {
    platform::StartProcess();
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    platform::ParsedOptions parsed =
        platform::ParseHostOptions(args, platform::DefaultConfigFile());
    std::fputs(parsed.warnings.c_str(), stderr);
    if (parsed.exitCode) {
        std::fputs(parsed.out.c_str(), stdout);
        std::fputs(parsed.err.c_str(), stderr);
        if (*parsed.exitCode != 0 && parsed.options.errorDialog) {
            platform::ShowErrorDialog(parsed.err);
        }
        return platform::EndProcess(*parsed.exitCode);
    }
    platform::HostOptions& options = parsed.options;
    if (options.state) {
        platform::ApplyState(platform::ReadState(platform::DefaultStateFile()), parsed.given,
                             options);
    }
    // Must come before the host runs, since StartUp loads the game's data files from inside it.
    platform::SetDataFolders(
        platform::DataSearchFolders(options.dataDir, platform::ExecutableFolder()));
    platform::SelectOplEmulator(options.opl);
    return platform::EndProcess(platform::RunOnSdlHost(&ProgramEntry, options));
}
