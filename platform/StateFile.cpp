// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/StateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/AtomicFile.h"
#include "platform/SettingsFile.h"

namespace platform {
namespace {

// A few hundred bytes is all the program writes.
constexpr std::size_t MaxStateBytes = 64 * 1024;
// So much of a window must be on a display for its place to be restored: enough to grab it.
constexpr int VisibleEdge = 48;

// Strict whole-text parse: from_chars takes digits with an optional minus sign but no leading
// space or plus, and the check that it stopped at the end refuses anything trailing. A number
// outside least..most is dropped, not clamped, so for a volume "100" gives 100 while "101", "50%"
// and "" give nothing.
std::optional<int> Number(const std::string& text, int least, int most) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < least || value > most) {
        return std::nullopt;
    }
    return value;
}

// Only these two lower-case words count; "1", "yes" or "True" leave the field unset.
std::optional<bool> Truth(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// The whole text through the one safe writer: a crash or a full disk leaves the old state as it
// was, never half of a new one.
std::string WriteWhole(const std::string& path, const std::string& text) {
    std::error_code ignored;
    // A failure to make the folder is dropped here; what the caller gets back comes from the write
    // alone.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return files::WriteWholeFile(path, text);
}

}  // namespace

RememberedState ReadState(const std::string& path) {
    RememberedState state;
    const UserFileText read = ReadUserFile(path, MaxStateBytes);
    // No text to read gives a state with every field unset, which ApplyState then passes over in
    // favour of the options already there.
    if (!read.text) return state;
    for (const SettingsLine& line : SplitSettings(*read.text, {}).lines) {
        const std::string& v = line.value;
        // Each line that matches assigns afresh, so if a name comes twice the last one counts, and
        // a bad last value unsets a good earlier one.
        if (line.name == "volume") state.volumePercent = Number(v, 0, 100);
        if (line.name == "mute") state.mute = Truth(v);
        if (line.name == "scale") state.scale = Number(v, 0, 16);
        // Unlike the fields above, an unknown word here leaves an earlier value standing.
        if (line.name == "scaling" && (v == "integer" || v == "fit")) {
            state.scaling = v == "fit" ? Scaling::Fit : Scaling::Integer;
        }
        if (line.name == "fullscreen") state.fullscreen = Truth(v);
        if (line.name == "window") {
            // Both halves must parse or the place is dropped: "10,20" gives (10, 20), while
            // "10,20,30" fails because the second half is "20,30". Without a comma the first half
            // is the whole text and the second is nothing.
            const auto comma = v.find(',');
            constexpr int Far = 1 << 20;
            const auto x = Number(v.substr(0, comma), -Far, Far);
            const auto y =
                comma == std::string::npos ? std::nullopt : Number(v.substr(comma + 1), -Far, Far);
            if (x && y) state.windowPosition = std::pair{*x, *y};
        }
    }
    return state;
}

// An unset field gets no line, so ReadState finds it unset again. The names and words must match
// the ones ReadState looks for, and a value outside its ranges would be lost at the next start.
std::string WriteState(const std::string& path, const RememberedState& state) {
    std::string text = "# What kuvo remembers from its last run; rewritten at every exit.\n";
    const auto truth = [](bool value) { return value ? "true" : "false"; };
    if (state.volumePercent) text += "volume = " + std::to_string(*state.volumePercent) + "\n";
    if (state.mute) text += std::string("mute = ") + truth(*state.mute) + "\n";
    if (state.scale) text += "scale = " + std::to_string(*state.scale) + "\n";
    if (state.scaling) {
        text +=
            std::string("scaling = ") + (*state.scaling == Scaling::Fit ? "fit" : "integer") + "\n";
    }
    if (state.fullscreen) text += std::string("fullscreen = ") + truth(*state.fullscreen) + "\n";
    if (state.windowPosition) {
        text += "window = " + std::to_string(state.windowPosition->first) + "," +
                std::to_string(state.windowPosition->second) + "\n";
    }
    return WriteWhole(path, text);
}

void ApplyState(const RememberedState& state, const std::set<std::string>& given,
                HostOptions& options) {
    const auto free = [&](const char* name) { return given.count(name) == 0; };
    // The test is whether a value was remembered, not what it is: a remembered volume of 0 or a
    // mute of false still replaces the option.
    if (state.volumePercent && free("volume")) options.volumePercent = *state.volumePercent;
    if (state.mute && free("mute")) options.mute = *state.mute;
    if (state.scale && free("scale")) options.scale = *state.scale;
    if (state.scaling && free("scaling")) options.scaling = *state.scaling;
    if (state.fullscreen && free("fullscreen")) options.fullscreen = *state.fullscreen;
    // Assigned without asking `given`, and even when empty, so whatever place the options held
    // before is replaced.
    options.windowPosition = state.windowPosition;
}

bool PlaceIsOnADisplay(const ScreenRect& window, const std::vector<ScreenRect>& displays) {
    return std::any_of(displays.begin(), displays.end(), [&](const ScreenRect& d) {
        // The overlap of window and display as edges; where they don't meet, right - left or
        // bottom - top is zero or negative and fails the test below. A window 640 wide at x = -592
        // shows exactly 48 columns on a display starting at 0 and passes; at x = -600 it shows 40
        // and does not.
        const long left = std::max<long>(window.x, d.x);
        const long top = std::max<long>(window.y, d.y);
        const long right = std::min<long>(long{window.x} + window.width, long{d.x} + d.width);
        const long bottom = std::min<long>(long{window.y} + window.height, long{d.y} + d.height);
        // One display must meet all three conditions by itself: strips of 30 on two neighbours
        // don't add up.
        return right - left >= VisibleEdge && bottom - top >= VisibleEdge &&
               window.y >= d.y;  // the title bar on the display, where it can be grabbed
    });
}

}  // namespace platform
