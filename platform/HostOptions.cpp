// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HostOptions.h"

#ifdef KUVO_HAVE_INIH
#include <ini.h>
#endif

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "common/Version.h"
#ifdef _WIN32
#include "platform/windows/NarrowPath.h"
#endif

namespace platform {
namespace {

#ifdef KUVO_HAVE_INIH
// kuvo.conf through inih: `name = value` lines, `;` or `#` comments. The names are the long
// options' own, so CLI11 checks and converts the values exactly as on the command line and
// lets the command line win.
class IniConfig final : public CLI::Config {
  public:
    std::string to_config(const CLI::App*, bool, bool, std::string) const override { return {}; }

    std::vector<CLI::ConfigItem> from_config(std::istream& input) const override {
        const std::string text{std::istreambuf_iterator<char>(input), {}};
        std::vector<CLI::ConfigItem> found;
        const int badLine = ini_parse_string(
            text.c_str(),
            [](void* user, const char* section, const char* name, const char* value) -> int {
                auto& list = *static_cast<std::vector<CLI::ConfigItem>*>(user);
                CLI::ConfigItem item;
                if (section != nullptr && *section != '\0') item.parents.emplace_back(section);
                item.name = name;
                item.inputs.emplace_back(value);
                list.push_back(std::move(item));
                return 1;
            },
            &found);
        if (badLine != 0) {
            throw CLI::ConfigError("line " + std::to_string(badLine) + " is not `name = value`");
        }
        return found;
    }
};
#else
// A build without inih (Windows, when its source is not to be had) reads the same lines
// with CLI11's own INI reader.
using IniConfig = CLI::ConfigINI;
#endif

#ifndef _WIN32  // platform/UserFoldersWindows.cpp
std::string FromEnvironment(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return value;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + underHome;
}
#endif

}  // namespace

ParsedOptions ParseHostOptions(const std::vector<std::string>& args,
                               const std::string& configFile) {
    ParsedOptions parsed;
    HostOptions& o = parsed.options;
    CLI::App app("Kuvo: an isometric map to walk, with Hangul text and FM music.", "kuvo");
    app.config_formatter(std::make_shared<IniConfig>());
    app.allow_config_extras(false);
    [[maybe_unused]] auto* config =
        app.set_config("--config", configFile, "Read settings from this file", false)
            ->type_name("FILE");
#ifdef _WIN32
    config->transform(CLI::Validator(
        [](std::string& name) {
            name = windows::NarrowOpenable(name);
            return std::string();
        },
        ""));
#endif
    app.set_version_flag("--version", [] {
        std::string text = std::string("kuvo ") + kuvo::Version;
        if (*kuvo::GitDescription != '\0') text += std::string(" (") + kuvo::GitDescription + ")";
        return text;
    });

    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (Alt+Enter switches)");
    app.add_option("--scale", o.scale, "Window size as a whole multiple of 640x480")
        ->check(CLI::Range(1, 16));
    std::string scaling = "integer";
    app.add_option("--scaling", scaling,
                   "integer: whole multiples only, centred on black; fit: fill the height at "
                   "4:3, smoothed")
        ->check(CLI::IsMember({"integer", "fit"}));
    app.add_flag("--mute", o.mute, "Start with the sound off (Ctrl+F8 switches)");
    app.add_option("--volume", o.volumePercent, "Sound volume in per cent")
        ->check(CLI::Range(0, 100));
    std::uint32_t seed = 0;
    auto* seedOption =
        app.add_option("--seed", seed, "The map's random seed (default: the time of day)");
    app.add_option("--data", o.dataDir, "Read the data files from this folder only")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    app.add_option("--capture-dir", o.captureDir,
                   "Where screenshots and sound captures go (default: " + DefaultCaptureDir() + ")")
        ->type_name("DIR");
    app.add_flag("--mute-unfocused", o.muteUnfocused, "Mute while the window has no focus");
    app.add_flag("--pause-unfocused", o.pauseUnfocused, "Pause while the window has no focus");
    app.add_flag("--no-osd{false}", o.osd, "No on-screen notices (the window title keeps them)");
    std::string opl = std::string(OplEmulatorName(o.opl));
    app.add_option("--opl", opl, "FM emulator: nuked (exact) or mame (lighter)")
        ->check(CLI::IsMember({"nuked", "mame"}));
    app.footer(
        "Keys: Ctrl+F5 screenshot, Ctrl+F6 sound capture, Ctrl+Alt+F7 FM register capture,\n"
        "Ctrl+F8 mute, Ctrl+minus and Ctrl+equals volume, Pause or Alt+Pause pause,\n"
        "Alt+Enter full screen. Settings may also stand in " +
        configFile + ", one `name = value` a line.");

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        parsed.exitCode = 0;
        parsed.out = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& e) {
        parsed.exitCode = 0;
        parsed.out = std::string(e.what()) + "\n";
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.exitCode = UsageExitCode;
        std::string what = e.what();
        for (char& c : what) {
            if (c == '\n') c = ' ';
        }
        parsed.err = "kuvo: " + what + "\nUsage: kuvo [OPTIONS]; kuvo --help lists them\n";
        return parsed;
    }
    o.scaling = scaling == "fit" ? Scaling::Fit : Scaling::Integer;
    if (seedOption->count() > 0) o.seed = seed;
    o.opl = ParseOplEmulator(opl).value_or(OplEmulator::Nuked);
    return parsed;
}

#ifndef _WIN32  // platform/UserFoldersWindows.cpp
std::string DefaultConfigFile() {
    return FromEnvironment("XDG_CONFIG_HOME", "/.config") + "/kuvo/kuvo.conf";
}

std::string DefaultCaptureDir() {
    return FromEnvironment("XDG_DATA_HOME", "/.local/share") + "/kuvo/captures";
}

std::vector<std::string> DataSearchFolders(const std::string& dataDir, const std::string& exeDir) {
    if (!dataDir.empty()) return {dataDir};
    std::vector<std::string> folders{""};
    if (!exeDir.empty()) folders.push_back(exeDir);
#ifdef KUVO_INSTALL_DATADIR
    folders.emplace_back(KUVO_INSTALL_DATADIR);
#endif
    folders.push_back(FromEnvironment("XDG_DATA_HOME", "/.local/share") + "/kuvo");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::istringstream list(dirs != nullptr && *dirs != '\0' ? dirs
                                                             : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline(list, dir, ':');) {
        if (!dir.empty()) folders.push_back(dir + "/kuvo");
    }
    return folders;
}
#endif

}  // namespace platform
