// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ErrorDialog.h"

#include <SDL.h>

#include "platform/Printable.h"
#include "platform/Process.h"

namespace platform {

// Joins the program's output, the host's error lines and the searched folders into one text, which
// an SDL message box then shows. The output is consumed a line at a time from the front of the
// view. Lines left empty once a carriage return is gone are dropped, and the others pass through
// Printable.
std::string ErrorDialogText(std::string_view programOutput, const std::vector<std::string>& errors,
                            const std::vector<std::string>& dataFolders) {
    std::string text;
    while (!programOutput.empty()) {
        const auto end = programOutput.find('\n');
        std::string_view line = programOutput.substr(0, end);
        // A last line without a newline takes all that is left, which ends the loop.
        programOutput.remove_prefix(end == std::string_view::npos ? programOutput.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) text += Printable(line, 2000) + "\n";
    }
    for (const std::string& line : errors) text += Printable(line, 2000) + "\n";
    if (!dataFolders.empty()) {
        text += "\nData folders searched:\n";
        for (const std::string& folder : dataFolders) {
            text += "  " +
                    (folder.empty() ? std::string("the current folder") : Printable(folder)) + "\n";
        }
    }
    return text;
}

void ShowErrorDialog(const std::string& text) {
    // Without a display the box fails at once; standard error already holds the words.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kuvo", text.c_str(), nullptr) == 0) {
        EndExplained();
    }
}

}  // namespace platform
