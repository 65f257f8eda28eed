// SPDX-License-Identifier: GPL-2.0-or-later
#include "game/Game.h"
#include "platform/SdlHost.h"

int main() {
    return platform::RunOnSdlHost(&ProgramEntry);
}
