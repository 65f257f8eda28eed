// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Process.h"

#include <unistd.h>

namespace platform {

// Finds the arguments and the executable's folder where /proc exists; the start and end calls have
// no work here. argc must be at least 1.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ExecutableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path without an error, so a completely filled buffer counts as a
    // failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void StartProcess() {}

void EndExplained() {}

int EndProcess(int exitCode) {
    return exitCode;
}

}  // namespace platform
