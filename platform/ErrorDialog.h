// SPDX-License-Identifier: GPL-2.0-or-later
// --error-dialog: a fatal start-up error shown in a message box as well as on standard error,
// for a program started from a desktop menu, where no one reads standard error.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The dialog's text: the error lines as standard error has them, then the data folders
// searched.
std::string ErrorDialogText(const std::vector<std::string>& errors,
                            const std::vector<std::string>& dataFolders);

// Shows `text` in a message box titled "Kuvo" and returns once the user closes it; returns at
// once when no box can be opened (no display).
void ShowErrorDialog(const std::string& text);

}  // namespace platform
