// SPDX-License-Identifier: GPL-2.0-or-later
// --error-dialog: a fatal start-up error shown in a message box as well as on standard error,
// for a program started from a desktop menu, where no one reads standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The dialog's text: what the program wrote on standard output (its own "File not found"
// and run-time error lines), the host's error lines as standard error has them, then the data
// folders searched.
std::string ErrorDialogText(std::string_view programOutput, const std::vector<std::string>& errors,
                            const std::vector<std::string>& dataFolders);

// Shows `text` in a message box titled "Kuvo" and returns once the user closes it; returns at
// once when no box can be opened (no display).
void ShowErrorDialog(const std::string& text);

}  // namespace platform
