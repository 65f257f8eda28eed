// SPDX-License-Identifier: GPL-2.0-or-later
// Which FM emulator stands behind the emulated OPL2. Nuked is cycle-exact and the reference;
// MAME's fmopl costs about a quarter as much, for slow machines. Chosen before the machine
// starts; a chip made afterwards uses the choice.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class OplEmulator { Nuked, Mame };

void SelectOplEmulator(OplEmulator emulator);
OplEmulator SelectedOplEmulator();

// "nuked" or "mame" (as the command line and the configuration file spell them).
std::optional<OplEmulator> ParseOplEmulator(std::string_view name);
std::string_view OplEmulatorName(OplEmulator emulator);

}  // namespace platform
