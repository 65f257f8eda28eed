// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/SoundCard.h"

namespace platform {

// Converts between the card choice and its short name; matching is exact, so `SB` yields nullopt.
std::optional<SoundCard> ParseSoundCard(std::string_view name) {
    if (name == "none") return SoundCard::None;
    if (name == "adlib") return SoundCard::AdLib;
    if (name == "sb") return SoundCard::SoundBlaster;
    return std::nullopt;
}

std::string_view SoundCardName(SoundCard card) {
    switch (card) {
        case SoundCard::None:
            return "none";
        case SoundCard::AdLib:
            return "adlib";
        case SoundCard::SoundBlaster:
            break;
    }
    // Stands after the switch so that the function returns a name on every path.
    return "sb";
}

}  // namespace platform
