// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop host's settings: from the command line and from kuvo.conf (one `name = value` a
// line, the same names as the long options). The command line wins over the file. With
// neither, every setting is what the program has always done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/OplEmulator.h"
#include "platform/SoundCard.h"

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
};

struct ParsedOptions {
    HostOptions options;
    // Set when the program should end at once with this code (--help, --version, a bad option
    // or value); `out` and `err` hold what to print on standard output and standard error.
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

// Exit code for an unknown option or a bad value.
constexpr int UsageExitCode = 2;

// `configFile` need not exist; a file that does is read before the command line applies.
ParsedOptions ParseHostOptions(const std::vector<std::string>& args, const std::string& configFile);

// $XDG_CONFIG_HOME/kuvo/kuvo.conf, or ~/.config/kuvo/kuvo.conf.
std::string DefaultConfigFile();
// $XDG_DATA_HOME/kuvo/captures, or ~/.local/share/kuvo/captures.
std::string DefaultCaptureDir();

// The data folders in search order: the current folder, the executable's folder, the
// installed data folder, then $XDG_DATA_HOME and each of $XDG_DATA_DIRS with /kuvo added; or
// only `dataDir` when one is given.
std::vector<std::string> DataSearchFolders(const std::string& dataDir, const std::string& exeDir);

}  // namespace platform
