// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/HostOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>

#include "common/Utf8Path.h"
#include "common/Version.h"
#include "platform/Printable.h"
#include "platform/SettingsFile.h"

namespace platform {
namespace {

// One setting of the file: checks and applies a value; returns what is wrong, or "".
using Apply = std::function<std::string(HostOptions&, const std::string&)>;
// `name` is the long option's name without its dashes. ParseHostOptions looks up "--" + name when
// a value is bad, and CLI11 throws for an option it does not have, so each row needs an option of
// the same name there.
struct FileSetting {
    const char* name;
    Apply apply;
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes of UTF-8 text become where char is signed.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Quoted(const std::string& value) {
    return "`" + Printable(value, 80) + "`";
}

// Builds the setter for a bool. The lambda copies the member pointer and `meansOff`, so it
// outlives this call. `meansOff` is for settings named after what they turn off: `no-osd = yes`
// stores !true, so osd becomes false, and `no-osd = off` stores true.
Apply Flag(bool HostOptions::*field, bool meansOff = false) {
    return [=](HostOptions& o, const std::string& value) -> std::string {
        const std::string word = Lower(value);
        for (const char* yes : {"true", "yes", "on", "1"}) {
            if (word == yes) o.*field = !meansOff;
        }
        for (const char* no : {"false", "no", "off", "0"}) {
            if (word == no) o.*field = meansOff;
        }
        // The loops above do not tell whether a word matched, so the full list decides between
        // success and the message. An unknown word leaves the field as it was.
        static const std::vector<std::string> words{"true",  "yes", "on",  "1",
                                                    "false", "no",  "off", "0"};
        if (std::find(words.begin(), words.end(), word) != words.end()) return {};
        return "takes true or false, not " + Quoted(value);
    };
}

// Takes plain decimal digits and nothing else. For an unsigned type std::from_chars refuses a sign
// and leading space, `at != end` refuses a tail as in "12x", and a number beyond 64 bits comes
// back as an error.
std::optional<std::uint64_t> WholeNumber(const std::string& value) {
    std::uint64_t number = 0;
    const char* end = value.data() + value.size();
    const auto [at, error] = std::from_chars(value.data(), end, number);
    if (error != std::errc() || at != end || value.empty()) return std::nullopt;
    return number;
}

// `least` and `most` must not be negative: the cast would turn -1 into a huge bound. The range is
// tested in 64 bits before narrowing to int, so 4294967297 is refused and does not wrap to 1.
Apply Whole(int HostOptions::*field, int least, int most) {
    return [=](HostOptions& o, const std::string& value) -> std::string {
        const auto number = WholeNumber(value);
        if (!number || *number < static_cast<std::uint64_t>(least) ||
            *number > static_cast<std::uint64_t>(most)) {
            return "takes a whole number from " + std::to_string(least) + " to " +
                   std::to_string(most) + ", not " + Quoted(value);
        }
        o.*field = static_cast<int>(*number);
        return {};
    };
}

// Built at the first call and kept for the rest of the run, so the reference stays valid. The
// order of the rows is the order SettingNames gives.
const std::vector<FileSetting>& FileSettings() {
    static const std::vector<FileSetting> settings{
        {"fullscreen", Flag(&HostOptions::fullscreen)},
        {"scale", Whole(&HostOptions::scale, 1, 16)},
        {"scaling",
         [](HostOptions& o, const std::string& value) -> std::string {
             // Compared as written, without Lower: `Fit` is refused here, just as the IsMember
             // check of --scaling refuses it.
             if (value != "integer" && value != "fit") {
                 return "takes integer or fit, not " + Quoted(value);
             }
             o.scaling = value == "fit" ? Scaling::Fit : Scaling::Integer;
             return {};
         }},
        {"mute", Flag(&HostOptions::mute)},
        {"volume", Whole(&HostOptions::volumePercent, 0, 100)},
        {"seed",
         [](HostOptions& o, const std::string& value) -> std::string {
             const auto number = WholeNumber(value);
             // Tested while still 64 bits wide; narrowed first, 4294967296 would pass as seed 0.
             if (!number || *number > 0xFFFFFFFFu) {
                 return "takes a whole number from 0 to 4294967295, not " + Quoted(value);
             }
             o.seed = static_cast<std::uint32_t>(*number);
             return {};
         }},
        {"data",
         [](HostOptions& o, const std::string& value) -> std::string {
             const std::string folder = ExpandHome(value);
             // With an error code the test does not throw: a path that cannot be examined counts
             // as no folder and gets the same message.
             std::error_code code;
             if (!std::filesystem::is_directory(utf8::ToPath(folder), code)) {
                 return "names no folder: " + Quoted(folder);
             }
             o.dataDir = folder;
             return {};
         }},
        {"capture-dir",
         [](HostOptions& o, const std::string& value) -> std::string {
             // An empty captureDir means the default folder, so an empty value is refused here and
             // not taken for that. The folder need not exist yet, unlike the one for `data`.
             if (value.empty()) return "needs a folder";
             o.captureDir = ExpandHome(value);
             return {};
         }},
        {"mute-unfocused", Flag(&HostOptions::muteUnfocused)},
        {"pause-unfocused", Flag(&HostOptions::pauseUnfocused)},
        {"no-osd", Flag(&HostOptions::osd, true)},
        {"no-state", Flag(&HostOptions::state, true)},
        {"error-dialog", Flag(&HostOptions::errorDialog)},
        {"opl",
         [](HostOptions& o, const std::string& value) -> std::string {
             const auto emulator = ParseOplEmulator(value);
             if (!emulator) return "takes nuked or mame, not " + Quoted(value);
             o.opl = *emulator;
             return {};
         }},
        {"sound-card",
         [](HostOptions& o, const std::string& value) -> std::string {
             const auto card = ParseSoundCard(value);
             if (!card) return "takes sb, adlib or none, not " + Quoted(value);
             o.soundCard = *card;
             return {};
         }},
    };
    return settings;
}

// CLI11's own folder check, in its words, but with the path read as UTF-8: CLI11 reads a
// Windows path in the ANSI code page, where a folder named in Hangul cannot be spelled.
CLI::Validator ExistingFolder() {
    // CLI11 takes an empty string from a validator as success and other text as the error. A
    // status that cannot be read also fails exists(), so such a folder is reported as not
    // existing. The empty second argument is the validator's description, which keeps the help to
    // the plain DIR.
    return CLI::Validator(
        [](std::string& path) -> std::string {
            std::error_code code;
            const auto status = std::filesystem::status(utf8::ToPath(path), code);
            if (!std::filesystem::exists(status)) return "Directory does not exist: " + path;
            if (!std::filesystem::is_directory(status)) {
                return "Directory is actually a file: " + path;
            }
            return {};
        },
        "");
}

// The value after `name` on the command line (`--name VALUE` or `--name=VALUE`), looked for
// before the real parse: the settings file is read first, and a failed parse still needs to
// know whether to show its message in a dialog.
std::optional<std::string> Peek(const std::vector<std::string>& args, const std::string& name) {
    // Each match overwrites the one before, so the last one wins: `--config a --config=b` gives b.
    std::optional<std::string> found;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A bare "--" ends the options; what follows is not an option even if it looks like one.
        if (args[i] == "--") break;
        // The bound on i + 1 leaves a last argument without a value unset here, and the full parse
        // then reports it.
        if (args[i] == name && i + 1 < args.size()) found = args[i + 1];
        if (args[i].starts_with(name + "=")) found = args[i].substr(name.size() + 1);
    }
    return found;
}

bool Has(const std::vector<std::string>& args, const std::string& name) {
    return std::find(args.begin(), args.end(), name) != args.end();
}

// A value the file gives that is wrong: an error unless the command line gives that setting
// too, since then the file's value would never be used.
struct BadValue {
    // Without dashes, as in FileSetting; `message` already carries the file and line, ready to
    // print.
    std::string name;
    std::string message;
};

// Reads `path` into `parsed`; returns "FILE:LINE: what is wrong" when the file is, or "".
std::string ReadSettingsFile(const std::string& path, bool named, ParsedOptions& parsed,
                             std::vector<BadValue>& badValues) {
    const std::string file = Printable(path, 1000);
    const UserFileText read = ReadUserFile(path);
    if (!read.text) {
        // A missing file passes in silence only at the default path. One named with --config, or
        // one that exists but cannot be read, adds a warning. Either way the result is "", so the
        // program goes on with the defaults.
        if (!(read.missing && !named)) {
            parsed.warnings += "kuvo: " + file + ": " + read.error + "; the settings file is " +
                               "not read, the defaults stand\n";
        }
        return {};
    }
    const SettingsText text = SplitSettings(*read.text, {"keys", "gamepad"});
    if (!text.error.empty()) return file + ":" + std::to_string(text.errorLine) + ": " + text.error;
    // A reference into `parsed`, so the values land in the fields that the command line's options
    // are later bound to.
    HostOptions& o = parsed.options;
    for (const SettingsLine& line : text.lines) {
        const auto where = file + ":" + std::to_string(line.line) + ": ";
        // An unknown name ends the reading at once, unlike a bad value, since no option on the
        // command line could make up for it.
        const auto unknown = [&](const std::vector<std::string>& known, const char* what) {
            return where + "unknown " + what + " `" + Printable(line.name, 80) +
                   "`; the nearest is `" + NearestName(line.name, known) + "`";
        };
        if (line.section.empty()) {
            const auto& settings = FileSettings();
            const auto setting =
                std::find_if(settings.begin(), settings.end(),
                             [&](const FileSetting& s) { return line.name == s.name; });
            if (setting == settings.end()) return unknown(SettingNames(), "setting");
            // Put aside, not returned: the command line may give the same setting, which is not
            // known until after the parse. Reading goes on so that later lines still apply.
            if (auto wrong = setting->apply(o, line.value); !wrong.empty()) {
                badValues.push_back({line.name, where + "`" + line.name + "` " + wrong});
                continue;
            }
            // Reached only when the value was applied, so a refused one does not count as given
            // and cannot outrank the remembered state.
            parsed.given.insert(line.name);
            continue;
        }
        // SetKeys and SetPad return "" for a name they do not know, the same as for success.
        // Without this check a misspelt action would be dropped without a word.
        const auto actions = InputMap::ActionNames();
        if (std::find(actions.begin(), actions.end(), line.name) == actions.end()) {
            return unknown(actions, "action");
        }
        // Any section other than `keys` is taken for `gamepad` here, so a third name in the
        // SplitSettings list would need its own branch.
        const std::string wrong = line.section == "keys"
                                      ? o.input.SetKeys(line.name, line.value, line.line)
                                      : o.input.SetPad(line.name, line.value, line.line);
        if (!wrong.empty()) return where + "`" + line.name + "`: " + wrong;
    }
    // Asked after the last line because a clash may be passing: with `mute = F1` and then `help =
    // F2`, F1 has two actions after the first line and one after the second.
    if (const auto conflict = o.input.FindConflict()) {
        return file + ":" + std::to_string(conflict->line) + ": " + conflict->what;
    }
    return {};
}

// Lists the bindings as they stand in `input`, so a player who moved keys in the settings file
// sees the new ones in --help.
std::string KeysHelp(const InputMap& input) {
    std::string text =
        "Game keys: the arrows walk the party and move the menu's highlight; Esc or Space\n"
        "opens the command menu, Enter chooses, Esc closes it; any key closes the about box.\n"
        "Host keys (the game never sees them):\n";
    const struct {
        Action action;
        const char* does;
    } host[] = {
        {Action::Help, "help"},
        {Action::Fullscreen, "full screen and back"},
        {Action::Pause, "pause and go on"},
        {Action::Screenshot, "screenshot"},
        {Action::SoundCapture, "start or stop a WAV capture"},
        {Action::FmCapture, "start or stop an FM register capture (DRO)"},
        {Action::Mute, "mute and unmute"},
        {Action::VolumeDown, "volume down"},
        {Action::VolumeUp, "volume up"},
        {Action::ScaleDown, "smaller window"},
        {Action::ScaleUp, "larger window"},
    };
    for (const auto& [action, does] : host) {
        std::string keys = input.KeysOf(action);
        if (keys.empty()) keys = "(none)";
        // Pads to 32 columns, but leaves at least two spaces before the description: 28 characters
        // are filled up to 32, while 31 become 33.
        keys.resize(std::max<std::size_t>(keys.size() + 2, 32), ' ');
        text += "  " + keys + does + "\n";
    }
    text += "Gamepad: " + input.PadOf(Action::Up) + " up, " + input.PadOf(Action::Down) +
            " down, " + input.PadOf(Action::Left) + " left, " + input.PadOf(Action::Right) +
            " right;\n  " + input.PadOf(Action::Enter) + " Enter, " + input.PadOf(Action::Escape) +
            " Esc, " + input.PadOf(Action::Space) + " Space, " + input.PadOf(Action::Help) +
            " help.\n";
    return text;
}

}  // namespace

std::vector<std::string> SettingNames() {
    std::vector<std::string> names;
    for (const FileSetting& setting : FileSettings()) names.emplace_back(setting.name);
    return names;
}

// The file is read first, straight into the options; CLI11 is then bound to the same fields and
// writes just those the command line gives, which is how it wins over the file. Errors are weighed
// in order: a failed parse, then a faulty file, then a bad value that the command line did not
// replace. Settings whose type CLI11 is not given directly go through locals and are copied back
// at the end. `args` must not hold the program's name, which would be parsed as a stray argument.
ParsedOptions ParseHostOptions(const std::vector<std::string>& args,
                               const std::string& configFile) {
    ParsedOptions parsed;
    HostOptions& o = parsed.options;
    // Set before anything can fail, so the caller can tell from the result of a failed parse
    // whether a message box was asked for.
    o.errorDialog = Has(args, "--error-dialog");
    const auto namedConfig = Peek(args, "--config");
    const std::string configPath = namedConfig.value_or(configFile);
    std::vector<BadValue> badValues;
    const std::string fileError =
        ReadSettingsFile(configPath, namedConfig.has_value(), parsed, badValues);

    CLI::App app("Kuvo: an isometric map to walk, with Hangul text and FM music.", "kuvo");
    // There so that CLI11 accepts and lists --config; the path itself was taken by Peek, as the
    // file had to be read already.
    std::string configOption;
    app.add_option("--config", configOption, "Read settings from this file")->type_name("FILE");
    app.set_version_flag("--version", [] {
        std::string text = std::string("kuvo ") + kuvo::Version;
        if (*kuvo::GitDescription != '\0') text += std::string(" (") + kuvo::GitDescription + ")";
        return text;
    });

    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (Alt+Enter switches)");
    app.add_option("--scale", o.scale, "Window size as a whole multiple of 640x480")
        ->check(CLI::Range(1, 16));
    // Starts from what the file gave. Without --scaling the text stays as it is and turns back
    // into the same value after the parse.
    std::string scaling = o.scaling == Scaling::Fit ? "fit" : "integer";
    app.add_option("--scaling", scaling,
                   "integer: whole multiples only, centred on black; fit: fill the height at "
                   "4:3, smoothed")
        ->check(CLI::IsMember({"integer", "fit"}));
    app.add_flag("--mute", o.mute, "Start with the sound off (Ctrl+F8 switches)");
    app.add_option("--volume", o.volumePercent, "Sound volume in per cent")
        ->check(CLI::Range(0, 100));
    // Kept apart from o.seed because 0 is a seed too; the option's count, not its value, tells
    // whether one was given.
    std::uint32_t seed = 0;
    auto* seedOption =
        app.add_option("--seed", seed, "The map's random seed (default: the time of day)");
    app.add_option("--data", o.dataDir, "Read the data files from this folder only")
        ->check(ExistingFolder())
        ->type_name("DIR");
    app.add_option("--capture-dir", o.captureDir,
                   "Where screenshots and sound captures go (default: " + DefaultCaptureDir() + ")")
        ->type_name("DIR");
    app.add_flag("--mute-unfocused", o.muteUnfocused, "Mute while the window has no focus");
    app.add_flag("--pause-unfocused", o.pauseUnfocused, "Pause while the window has no focus");
    // Plain flags, turned round after the parse: CLI11 would show a "{false}" default in the
    // help.
    bool noOsd = false;
    bool noState = false;
    app.add_flag("--no-osd", noOsd, "No on-screen notices (the window title keeps them)");
    app.add_flag("--no-state", noState,
                 "Neither restore nor save the remembered volume, scale and window (" +
                     DefaultStateFile() + ")");
    app.add_flag("--error-dialog", o.errorDialog,
                 "Show a fatal start-up error in a message box too (for desktop launchers)");
    std::string opl = std::string(OplEmulatorName(o.opl));
    app.add_option("--opl", opl, "FM emulator: nuked (exact) or mame (lighter)")
        ->check(CLI::IsMember({"nuked", "mame"}));
    std::string soundCard = std::string(SoundCardName(o.soundCard));
    app.add_option("--sound-card", soundCard,
                   "The emulated PC's sound card: sb (Sound Blaster), adlib, or none (no music)")
        ->check(CLI::IsMember({"sb", "adlib", "none"}));
    // Built after the file is read, so it shows the bindings in force and the path that was really
    // used.
    app.footer(KeysHelp(o.input) + "Settings may also stand in " + Printable(configPath) +
               ":\n`name = value` lines with the options' long names, and [keys] and [gamepad]\n"
               "sections of `action = inputs` lines (see kuvo(6)).");

    // CLI11 takes arguments off the back of the vector, so they go in last first: `--scale 2` is
    // passed as "2", "--scale".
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
        // Puts a message of several lines on one, leaving the usage hint below it a line of its
        // own.
        for (char& c : what) {
            if (c == '\n') c = ' ';
        }
        parsed.err =
            "kuvo: " + Printable(what, 400) + "\nUsage: kuvo [OPTIONS]; kuvo --help lists them\n";
        return parsed;
    }
    std::string firstError = fileError;
    for (const BadValue& bad : badValues) {
        // With `scale = 40` in the file, a run with --scale 2 goes on with 2, while a run without
        // it ends with the file's message. The first such value is reported, and a fault of the
        // file itself comes before it.
        if (firstError.empty() && app.get_option("--" + bad.name)->count() == 0) {
            firstError = bad.message;
        }
    }
    if (!firstError.empty()) {
        parsed.exitCode = UsageExitCode;
        parsed.err = "kuvo: " + firstError + "\n";
        return parsed;
    }
    o.scaling = scaling == "fit" ? Scaling::Fit : Scaling::Integer;
    if (seedOption->count() > 0) o.seed = seed;
    // The flags can turn these off but not on: without --no-osd, a `no-osd = yes` from the file
    // stands.
    if (noOsd) o.osd = false;
    if (noState) o.state = false;
    o.opl = ParseOplEmulator(opl).value_or(OplEmulator::Nuked);
    o.soundCard = ParseSoundCard(soundCard).value_or(SoundCard::SoundBlaster);
    // Adds to the names the file gave. CLI11 keeps long names without dashes, so they match the
    // file's spelling and the set holds one entry for a setting given in both places.
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() > 0 && !option->get_lnames().empty()) {
            parsed.given.insert(option->get_lnames().front());
        }
    }
    return parsed;
}

// A given `dataDir` is the whole answer, with no other folder to fall back on. Otherwise the order
// of the pushes is the order of the search, and an empty `exeDir` adds no entry.
std::vector<std::string> DataSearchFolders(const std::string& dataDir, const std::string& exeDir) {
    if (!dataDir.empty()) return {dataDir};
    std::vector<std::string> folders{""};
    if (!exeDir.empty()) folders.push_back(exeDir);
#ifdef KUVO_INSTALL_DATADIR
    folders.emplace_back(KUVO_INSTALL_DATADIR);
#endif
    // The loop keeps the returned temporary alive until it ends, so its strings can be moved out.
    for (std::string& folder : UserDataFolders()) folders.push_back(std::move(folder));
    return folders;
}

}  // namespace platform
