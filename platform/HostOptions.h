// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop host's settings: from the command line and from kuvo.conf (one `name = value` a
// line, the same names as the long options, and [keys] and [gamepad] sections for the input
// map). The command line wins over the file. With neither, every setting is what the program
// has always done.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/InputMap.h"
#include "platform/OplEmulator.h"
#include "platform/SoundCard.h"
#include "platform/UserFolders.h"

namespace platform {

enum class Scaling { Integer, Fit };

struct HostOptions {
    bool fullscreen = false;
    int scale = 0;  // window size in whole multiples of 640 x 480; 0: as large as fits
    Scaling scaling = Scaling::Integer;
    bool mute = false;
    int volumePercent = 100;
    std::optional<std::uint32_t> seed;  // the map's seed; otherwise the time of day
    std::string dataDir;                // the one folder to read data from; empty: search
    std::string captureDir;             // empty: $XDG_DATA_HOME/kuvo/captures
    bool muteUnfocused = false;
    bool pauseUnfocused = false;
    bool osd = true;  // the host's on-screen notices and hint; --no-osd turns them off
    OplEmulator opl = OplEmulator::Nuked;
    SoundCard soundCard = SoundCard::SoundBlaster;
    bool state = true;         // read and write the remembered state; --no-state: neither
    bool errorDialog = false;  // a fatal start-up error is shown in a message box too
    InputMap input;
    // Where the window was at the last exit, from the remembered state only.
    std::optional<std::pair<int, int>> windowPosition;
};

struct ParsedOptions {
    HostOptions options;
    // Set when the program should end at once with this code (--help, --version, a bad option
    // or value); `out` and `err` hold what to print on standard output and standard error.
    std::optional<int> exitCode;
    std::string out;
    std::string err;
    // Lines for standard error when the program goes on all the same (a settings file that
    // cannot be read: the defaults stand).
    std::string warnings;
    // The settings the command line or the settings file gave, by their long names: these win
    // over the remembered state.
    std::set<std::string> given;
};

// Exit code for an unknown option or a bad value.
constexpr int UsageExitCode = 2;

// `configFile` need not exist; a file that does is read before the command line applies.
ParsedOptions ParseHostOptions(const std::vector<std::string>& args, const std::string& configFile);

// The names a settings file may set outside its sections.
std::vector<std::string> SettingNames();

// The data folders in search order: the current folder, the executable's folder, the
// installed data folder, then $XDG_DATA_HOME and each of $XDG_DATA_DIRS with /kuvo added; or
// only `dataDir` when one is given.
std::vector<std::string> DataSearchFolders(const std::string& dataDir, const std::string& exeDir);

}  // namespace platform
