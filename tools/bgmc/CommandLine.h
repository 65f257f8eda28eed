// SPDX-License-Identifier: GPL-2.0-or-later
// The song tools' command lines: --help and --version on standard output with exit status 0;
// any other mistake as one line and the usage on standard error, exit status 2, before the
// tool has touched a file.
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>

#include "common/Version.h"

namespace songtool {

inline void AddVersion(CLI::App& app) {
    std::string text = app.get_name() + " " + kuvo::Version;
    if (*kuvo::GitDescription != '\0') text += std::string(" (") + kuvo::GitDescription + ")";
    app.set_version_flag("--version", text, "Print the version and exit");
}

// The exit status when the tool should stop here, nothing when it should go on.
inline std::optional<int> Parse(CLI::App& app, const char* usage, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string message = e.what();
        const std::string prefix = app.get_name() + ": ";
        if (message.rfind(prefix, 0) == 0) message.erase(0, prefix.size());
        std::cerr << prefix << message << "\n" << usage;
        return 2;
    }
    return std::nullopt;
}

}  // namespace songtool
