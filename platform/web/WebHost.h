// SPDX-License-Identifier: GPL-2.0-or-later
// The browser host: runs the program on the emulated PC in a web page, with the picture on a
// canvas, the page's key presses in the BIOS buffer and the sound through Web Audio. The page's
// side lives in web/; this file and WebHost.cpp are the program's side.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

struct WebHostOptions {
    // A fixed time of day for the start: the map of a given seed is always the same map.
    std::optional<std::uint32_t> seed;
};

// Runs `program` (the DOS program's entry) on a fresh machine and returns its exit code. The
// program's waits for keys give the page its turn (the build's ASYNCIFY unwinds to the browser
// there and comes back). The page hears of every picture, of text output and of the end.
int RunOnWebHost(int (*program)(), const WebHostOptions& options);

}  // namespace platform
