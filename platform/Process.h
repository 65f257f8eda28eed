// SPDX-License-Identifier: GPL-2.0-or-later
// What the program's entry needs of the process it runs in, the same on every system: its
// arguments as UTF-8, the folder of its executable, and a start and an end around the run
// (on Windows they look after the console; elsewhere they do nothing).
#pragma once

#include <string>
#include <vector>

namespace platform {

// The command line's words after the program's name, in UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The folder the running executable is in, so that a build or an unpacked archive finds its
// data wherever it is started from; empty when it cannot be told.
std::string ExecutableFolder();

void StartProcess();
// The player has been shown why the program ends (a message box): the end shows it no second
// time.
void EndExplained();
// Returns `exitCode`, for main to return.
int EndProcess(int exitCode);

}  // namespace platform
