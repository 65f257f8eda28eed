// SPDX-License-Identifier: GPL-2.0-or-later
// The host's error lines on standard error, kept as well: a program started from a desktop
// menu has no terminal, so the same words may have to be shown in a dialog at the end.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Writes "kuvo: <line>" to standard error and keeps `line`.
void ReportError(const std::string& line);
// Every line reported so far, oldest first.
std::vector<std::string> ReportedErrors();

}  // namespace platform
