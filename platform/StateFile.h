// SPDX-License-Identifier: GPL-2.0-or-later
// What the desktop host remembers from one run to the next: volume, mute, scale, scaling mode,
// full screen and the window's place, in $XDG_STATE_HOME/kuvo/state as `name = value` lines.
// The command line and the settings file win over it; --no-state neither reads nor writes it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/HostOptions.h"

namespace platform {

struct RememberedState {
    std::optional<int> volumePercent;
    std::optional<bool> mute;
    std::optional<int> scale;  // 0: as large as fits
    std::optional<Scaling> scaling;
    std::optional<bool> fullscreen;
    std::optional<std::pair<int, int>> windowPosition;
    bool operator==(const RememberedState&) const = default;
};

// The state in `path`; what is missing, damaged or out of range is left out (a state file is
// the program's own: nothing in it is worth stopping for).
RememberedState ReadState(const std::string& path);
// Writes `state` to `path` whole or not at all; returns what went wrong, or "".
std::string WriteState(const std::string& path, const RememberedState& state);

// Puts the remembered values into `options` where neither the command line nor the settings
// file (`given`) set them.
void ApplyState(const RememberedState& state, const std::set<std::string>& given,
                HostOptions& options);

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Whether a window of this size at this place shows enough on one of `displays` to be seen
// and moved: a place from a display that has since gone is not restored.
bool PlaceIsOnADisplay(const ScreenRect& window, const std::vector<ScreenRect>& displays);

}  // namespace platform
