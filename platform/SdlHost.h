// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop host: runs the program on the emulated PC in an SDL2 window with the keyboard and
// the sound device. No SDL type appears outside platform/.
#pragma once

#include "platform/HostOptions.h"

namespace platform {

// Runs `program` (the DOS program's entry) on a fresh machine and returns its exit code. The
// window opens when the program sets the graphics mode and closes when it returns to text mode;
// closing the window ends the program at once with exit code 0.
//
// The host keys (screenshot, captures, mute, volume, pause, full screen) are the host's own and
// never reach the program.
int RunOnSdlHost(int (*program)(), const HostOptions& options = {});

}  // namespace platform
