// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/OplEmulator.h"

#include <atomic>

namespace platform {
namespace {
// Holds the choice of emulator for the whole process, atomic so that threads may set and read it
// at once, and converts it to and from its exact lower-case names.
std::atomic<OplEmulator> selected{OplEmulator::Nuked};
}

void SelectOplEmulator(OplEmulator emulator) { selected = emulator; }
OplEmulator SelectedOplEmulator() { return selected; }

std::optional<OplEmulator> ParseOplEmulator(std::string_view name) {
    if (name == "nuked") return OplEmulator::Nuked;
    if (name == "mame") return OplEmulator::Mame;
    return std::nullopt;
}

std::string_view OplEmulatorName(OplEmulator emulator) {
    return emulator == OplEmulator::Mame ? "mame" : "nuked";
}

}  // namespace platform
