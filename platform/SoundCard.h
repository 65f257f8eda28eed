// SPDX-License-Identifier: GPL-2.0-or-later
// Which sound card the emulated PC has. A Sound Blaster answers at 0x220 and carries an OPL2 at
// the AdLib ports; an AdLib card is the OPL2 alone; with none, the program's own detection
// finds nothing and plays no music, as on a PC without a card.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class SoundCard { None, AdLib, SoundBlaster };

// "none", "adlib" or "sb" (as the command line and the settings file spell them).
std::optional<SoundCard> ParseSoundCard(std::string_view name);
std::string_view SoundCardName(SoundCard card);

}  // namespace platform
