// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file as a careless or hostile user writes it, the input map's sections, the
// remembered state and the user's folders.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ErrorDialog.h"
#include "platform/HostOptions.h"
#include "platform/InputMap.h"
#include "platform/Printable.h"
#include "platform/SettingsFile.h"
#include "platform/StateFile.h"
#include "platform/UserFolders.h"

namespace fs = std::filesystem;
using platform::Action;
using platform::HostOptions;
using namespace std::string_literals;

namespace {

// Binary mode keeps line ends and NUL bytes just as the cases give them. The temporary stream
// closes before the parse, and each call replaces the text of the one before. The name `t.conf`
// comes back at the start of the expected messages.
platform::ParsedOptions ParseFile(const std::string& text, std::vector<std::string> args = {}) {
    std::ofstream("t.conf", std::ios::binary) << text;
    return platform::ParseHostOptions(args, "t.conf");
}

// Sets an environment variable for one scope and puts the old value back.
class Environment {
  public:
    // A null value removes the variable. The old value is copied into a string at once, because
    // the pointer from getenv may no longer hold after setenv or unsetenv.
    Environment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        // An old value that was empty is put back as empty; only a variable that did not exist is
        // removed.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, at the end of its own scope.
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsFile, EachWrongFileGetsItsLineAndWhatIsWrong) {
    // 5003 bytes with its line end. A reader that took long lines in pieces would count more than
    // one line here, and the case that uses it would report a number above 3.
    const std::string longComment = "# " + std::string(5000, 'x') + "\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"volum = 3\n", "t.conf:1: unknown setting `volum`; the nearest is `volume`"},
        {"\n# c\nfulscreen = true\n",
         "t.conf:3: unknown setting `fulscreen`; the nearest is `fullscreen`"},
        {"volume = 300\n", "t.conf:1: `volume` takes a whole number from 0 to 100, not `300`"},
        {"scale = huge\n", "t.conf:1: `scale` takes a whole number from 1 to 16, not `huge`"},
        {"scale = -1\n", "t.conf:1: `scale` takes a whole number from 1 to 16, not `-1`"},
        {"scale = 99999999999999999999999\n",
         "t.conf:1: `scale` takes a whole number from 1 to 16, not `99999999999999999999999`"},
        {"seed = 4294967296\n",
         "t.conf:1: `seed` takes a whole number from 0 to 4294967295, not `4294967296`"},
        {"mute = maybe\n", "t.conf:1: `mute` takes true or false, not `maybe`"},
        {"scaling = big\n", "t.conf:1: `scaling` takes integer or fit, not `big`"},
        {"opl = ymf262\n", "t.conf:1: `opl` takes nuked or mame, not `ymf262`"},
        {"data = no-such-folder\n", "t.conf:1: `data` names no folder: `no-such-folder`"},
        {"volume = 40\nmute = true\nvolume = 50\n",
         "t.conf:3: `volume` is set again; it was set on line 1"},
        {"volume 50\n", "t.conf:1: expected `name = value`, not `volume 50`"},
        {"= 50\n", "t.conf:1: no name before the `=`"},
        {"[sound]\nvolume = 1\n",
         "t.conf:1: unknown section [sound]; the sections are [keys], [gamepad]"},
        {"[keys\n", "t.conf:1: a section head is `[name]`, not `[keys`"},
        {"[keys]\njump = Space\n", "t.conf:2: unknown action `jump`; the nearest is `up`"},
        {"[keys]\nup = W\nup = Up\n", "t.conf:3: `up` is set again; it was set on line 2"},
        {"[keys]\nup = Wheel\n",
         "t.conf:2: `up`: `Wheel` is no key SDL knows (e.g. W, Up, Ctrl+F7)"},
        {"[keys]\nup = A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q\n",
         "t.conf:2: `up`: more than 16 inputs for one action"},
        {"[gamepad]\nup = lefty\n",
         "t.conf:2: `up`: `lefty` is no gamepad button or axis (e.g. a, dpup, lefty-)"},
        // Non-printable bytes are never written out raw: a terminal would act on them.
        {"scale = 3\x1B[2J\n",
         "t.conf:1: `scale` takes a whole number from 1 to 16, not "
         "`3\\x1B[2J`"},
        {"vol\xFFume = 1\n", "t.conf:1: unknown setting `vol\\xFFume`; the nearest is `volume`"},
        {"volume = 1\0\n"s, "t.conf:1: holds a NUL byte"},
        // A long line is read as a line, and the line numbers after it stay right.
        {longComment + "volume = 1\nscal = 2\n",
         "t.conf:3: unknown setting `scal`; the nearest is `scale`"},
        {"capture-dir = " + std::string(8000, 'd') + "\nscal = 2\n",
         "t.conf:2: unknown setting `scal`; the nearest is `scale`"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseFile(c.text);
        ASSERT_TRUE(parsed.exitCode) << c.message;
        EXPECT_EQ(*parsed.exitCode, platform::UsageExitCode);
        // Comparing the whole text also shows that reading stops at the first mistake and that no
        // usage follows, unlike a bad option on the command line.
        EXPECT_EQ(parsed.err, "kuvo: " + c.message + "\n");
        EXPECT_EQ(parsed.out, "");
    }
}

TEST(SettingsFile, CommentsBlanksAndLineEndsAsPeopleWriteThem) {
    // One text with all the liberties at once: a byte order mark, comments with `;` and `#`, one
    // of them after a value, CRLF and LF mixed, spaces and a tab before names, `yes` for true, and
    // a last line without an end.
    const auto parsed = ParseFile(
        "\xEF\xBB\xBF; written on Windows\r\n  volume =  40  ; quiet\r\n\r\n# a comment\n"
        "\tmute=yes\nscaling = fit\n[keys]\nup = Up, W\n[gamepad]\nenter = a, x");
    ASSERT_FALSE(parsed.exitCode) << parsed.err;
    EXPECT_EQ(parsed.options.volumePercent, 40);
    EXPECT_TRUE(parsed.options.mute);
    EXPECT_EQ(parsed.options.scaling, platform::Scaling::Fit);
    EXPECT_EQ(parsed.options.input.KeysOf(Action::Up), "Up, W");
    EXPECT_EQ(parsed.options.input.PadOf(Action::Enter), "a, x");
    // `given` names the settings that the file set, and not the entries of [keys] and [gamepad].
    // It is a set of names like the one ApplyState takes to know what it must leave alone.
    EXPECT_EQ(parsed.given, (std::set<std::string>{"volume", "mute", "scaling"}));
}

TEST(SettingsFile, ABadValueTheCommandLineReplacesIsNoError) {
    // The same file without the option is an error, as the cases above show. A value from the file
    // is therefore judged only if it is going to be used.
    const auto parsed = ParseFile("volume = 300\n", {"--volume", "20"});
    ASSERT_FALSE(parsed.exitCode) << parsed.err;
    EXPECT_EQ(parsed.options.volumePercent, 20);
}

TEST(SettingsFile, WhatCannotBeReadLeavesTheDefaultsWithOneLine) {
    fs::create_directories("a-folder");
    ::unlink("a-fifo");
    // mkfifo fails if the name exists, so the pipe of an earlier run is removed first. The mode
    // lets only the owner read and write it.
    ASSERT_EQ(::mkfifo("a-fifo", 0600), 0);
    // One byte over the limit, and all of it a comment, so that the size is the only thing wrong.
    std::ofstream("huge.conf") << std::string(platform::MaxSettingsBytes + 1, '#');
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {"a-folder", "is a folder, not a file"},
        {"a-fifo", "is a pipe, not a file"},  // and does not wait for a writer
        {"/dev/zero", "is a device, not a file"},
        {"huge.conf", "is larger than 1024 KB"},
        {"missing.conf", "No such file or directory"},
    };
    for (const auto& c : cases) {
        // The same path is tried once as the file the user names with `--config` and once as the
        // default. The two differ in one case only: a missing file is worth a warning if it was
        // asked for by name.
        for (const bool named : {true, false}) {
            const auto parsed =
                named ? platform::ParseHostOptions({"--config", c.path}, "unused.conf")
                      : platform::ParseHostOptions({}, c.path);
            EXPECT_FALSE(parsed.exitCode) << c.path;
            EXPECT_EQ(parsed.options.volumePercent, 100) << c.path;
            // A default file that is simply not there is the usual case, and says nothing.
            const std::string expected =
                !named && c.path == "missing.conf"
                    ? ""
                    : "kuvo: " + c.path + ": " + c.why +
                          "; the settings file is not read, the defaults stand\n";
            // Goes to the warnings and not to `err`, as the program carries on: no exit code is
            // set and the volume is still the default 100.
            EXPECT_EQ(parsed.warnings, expected) << c.path;
        }
    }
}

TEST(SettingsFile, EverySettingIsAnOptionAndTheOtherWayRound) {
    const auto help = platform::ParseHostOptions({"--help"}, "none.conf").out;
    for (const std::string& name : platform::SettingNames()) {
        // The space after the name keeps a longer option from standing in for a shorter one, such
        // as `--mute-unfocused` for `--mute`.
        EXPECT_NE(help.find("--" + name + " "), std::string::npos) << name;
    }
    for (const char* name : {"--fullscreen", "--no-state", "--error-dialog", "--opl"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
    // The help ends with the keys, as the input map has them.
    EXPECT_NE(help.find("Host keys"), std::string::npos);
    EXPECT_NE(help.find("Ctrl+F7, Ctrl+Alt+F7"), std::string::npos);
    // The file is read even when help is asked for, so the help shows the keys the player has set.
    const auto moved = ParseFile("[keys]\nscreenshot = F12\n", {"--help"}).out;
    // The spaces in front matter: `F12` alone would also be found inside `Ctrl+F12`, a default key
    // for the scale.
    EXPECT_NE(moved.find("  F12 "), std::string::npos) << moved;
}

TEST(InputMap, KeyNamesBothWays) {
    // An empty chord means that the text must be refused, and its name is then not looked at. Case
    // does not matter on the way in, but the name comes back in one spelling: `ctrl+shift+up` as
    // `Ctrl+Shift+Up`. A plus can be the key itself: `Ctrl++` is Ctrl with plus, `Ctrl+` has no
    // key left, and in `Keypad +` it belongs to the key's name.
    const struct {
        const char* text;
        std::optional<platform::KeyChord> chord;
        const char* name;
    } cases[] = {
        {"W", platform::KeyChord{'w', 0}, "W"},
        {"w", platform::KeyChord{'w', 0}, "W"},
        {"Ctrl+Alt+F7", platform::KeyChord{SDLK_F7, platform::ModCtrl | platform::ModAlt},
         "Ctrl+Alt+F7"},
        {"ctrl+shift+up", platform::KeyChord{SDLK_UP, platform::ModCtrl | platform::ModShift},
         "Ctrl+Shift+Up"},
        {"Ctrl++", platform::KeyChord{'+', platform::ModCtrl}, "Ctrl++"},
        {"Keypad +", platform::KeyChord{SDLK_KP_PLUS, 0}, "Keypad +"},
        {"Ctrl+", std::nullopt, ""},
        {"NoSuchKey", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto chord = platform::ParseKeyChord(c.text);
        EXPECT_EQ(chord, c.chord) << c.text;
        if (chord) {
            EXPECT_EQ(platform::KeyChordName(*chord), c.name);
        }
    }
    // A stick's axis has two directions, so each is an input of its own, chosen by the sign at the
    // end.
    EXPECT_EQ(platform::ParsePadInput("lefty-"),
              (platform::PadInput{platform::PadInput::Kind::AxisMinus, SDL_CONTROLLER_AXIS_LEFTY}));
    EXPECT_EQ(
        platform::ParsePadInput("righttrigger"),
        (platform::PadInput{platform::PadInput::Kind::AxisPlus, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}));
    // A trigger moves one way from rest, so it needs no sign and has no minus side; a stick's axis
    // without a sign would leave the direction open and is refused.
    EXPECT_FALSE(platform::ParsePadInput("righttrigger-"));
    EXPECT_FALSE(platform::ParsePadInput("leftx"));
}

TEST(InputMap, KeysFindTheirActionsByTheirModifiers) {
    const platform::InputMap map;
    using platform::ModAlt;
    using platform::ModCtrl;
    using platform::ModShift;
    // Modifiers are part of what is looked up: Return alone is Enter and with Alt it is
    // Fullscreen, while F5 is found with Ctrl and Shift but not with Ctrl and Alt. An empty result
    // means that the key is not the host's to act on.
    const struct {
        std::int32_t key;
        std::uint8_t modifiers;
        std::optional<Action> action;
    } cases[] = {
        {SDLK_F7, ModCtrl, Action::FmCapture},
        {SDLK_F7, ModCtrl | ModAlt, Action::FmCapture},
        {SDLK_F7, 0, std::nullopt},  // F7 alone is the game's
        {SDLK_F5, ModCtrl | ModShift, Action::Screenshot},
        {SDLK_F5, ModCtrl | ModAlt, std::nullopt},
        {SDLK_RETURN, 0, Action::Enter},
        {SDLK_RETURN, ModAlt, Action::Fullscreen},
        {SDLK_F1, 0, Action::Help},
        {SDLK_F11, ModCtrl, Action::ScaleDown},
        {SDLK_F12, ModCtrl, Action::ScaleUp},
        {'=', ModCtrl | ModShift, Action::VolumeUp},
        {'w', 0, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map.ForKey(c.key, c.modifiers), c.action)
            << platform::KeyChordName({c.key, c.modifiers});
    }
    EXPECT_EQ(map.ForPad(*platform::ParsePadInput("back")), Action::Help);
    EXPECT_EQ(map.ForPad(*platform::ParsePadInput("leftx+")), Action::Right);
}

// One shared input is enough for a conflict, even if the action has others left: `left = A, W`
// fails because of W. The message is placed at the line in the file that causes it, and says
// whether the other binding is a default or on which line it was set. If both are in the file, the
// later line is blamed.
TEST(InputMap, ConflictsNameBothActionsAndWhereEachCameFrom) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[keys]\nscreenshot = Up\n",
         "t.conf:2: Up is bound to both `screenshot` and `up` (by default); give one of them "
         "other keys"},
        {"[keys]\nup = W\n\nleft = A, W\n",
         "t.conf:4: W is bound to both `left` and `up` (on line 2); give one of them other keys"},
        {"[keys]\nmute = Ctrl+F5\n",
         "t.conf:2: Ctrl+F5 is bound to both `mute` and `screenshot` (by default); give one of "
         "them other keys"},
        {"[gamepad]\nescape = a\n",
         "t.conf:2: a is bound to both `escape` and `enter` (by default); give one of them "
         "other keys"},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseFile(c.text);
        ASSERT_TRUE(parsed.exitCode) << c.text;
        EXPECT_EQ(parsed.err, "kuvo: " + c.message + "\n");
    }
    // Moving a key away first makes room for it.
    const auto moved = ParseFile("[keys]\nscreenshot = Up\nup = W\nmute =\n");
    ASSERT_FALSE(moved.exitCode) << moved.err;
    EXPECT_EQ(moved.options.input.ForKey(SDLK_UP, 0), Action::Screenshot);
    EXPECT_EQ(moved.options.input.ForKey('w', 0), Action::Up);
    // `mute =` with nothing after it takes all keys from the action, so its default key finds
    // nothing.
    EXPECT_EQ(moved.options.input.ForKey(SDLK_F8, platform::ModCtrl), std::nullopt);
}

TEST(RememberedState, WrittenAndReadBackWhole) {
    // With the folder gone, WriteState has to make `state/kuvo` itself.
    fs::remove_all("state");
    platform::RememberedState state;
    state.volumePercent = 30;
    state.mute = true;
    state.scale = 3;
    state.scaling = platform::Scaling::Fit;
    state.fullscreen = false;
    // A negative x is a real place, on a display to the left of the main one, so it must survive
    // the round trip.
    state.windowPosition = std::pair{-200, 64};
    // WriteState returns the error as text, empty when all went well.
    ASSERT_EQ(platform::WriteState("state/kuvo/state", state), "");
    EXPECT_EQ(platform::ReadState("state/kuvo/state"), state);
    // Only the state file is in its folder: the temporary one went with the rename.
    EXPECT_EQ(std::distance(fs::directory_iterator("state/kuvo"), {}), 1);

    // Volume is out of range, mute is no truth value and the window lacks its second number; only
    // scale can be used. Unlike in the settings file, a bad line costs no more than itself.
    std::ofstream("damaged") << "volume = 500\nmute = perhaps\nscale = 2\nwindow = 1,\n";
    platform::RememberedState damaged;
    damaged.scale = 2;
    EXPECT_EQ(platform::ReadState("damaged"), damaged) << "what is damaged is left out";
    // A source without end must give the empty state rather than be read for ever.
    EXPECT_EQ(platform::ReadState("/dev/zero"), platform::RememberedState{});
}

TEST(RememberedState, TheCommandLineAndTheFileWin) {
    platform::RememberedState state;
    state.volumePercent = 30;
    state.scale = 3;
    state.mute = true;
    HostOptions options;
    options.volumePercent = 80;
    // The set names what the command line or the settings file has already decided. Volume is in
    // it, so the remembered 30 does not replace 80; scale and mute are not, so they are taken from
    // the state.
    platform::ApplyState(state, {"volume"}, options);
    EXPECT_EQ(options.volumePercent, 80);
    EXPECT_EQ(options.scale, 3);
    EXPECT_TRUE(options.mute);
}

TEST(RememberedState, APlaceOffEveryDisplayIsNotRestored) {
    // x, y, width and height: the second display begins where the first ends and reaches from 1920
    // to 3200 across, but only to 1024 down.
    const std::vector<platform::ScreenRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    // A place counts if enough of the window's top edge can be grasped. At x = -580 there are 640
    // - 580 = 60 pixels left on the display, which will do; at -630 there are 10, which will not.
    // At (3180, 900) the part showing is 3200 - 3180 = 20 wide and 1024 - 900 = 124 high, too
    // narrow in spite of its height.
    const struct {
        platform::ScreenRect window;
        bool restored;
    } cases[] = {
        {{100, 100, 1280, 960}, true},  {{2000, 50, 640, 480}, true},  // on the second display
        {{-580, 100, 640, 480}, true},   // partly off the left edge, still graspable
        {{-630, 100, 640, 480}, false},  // a sliver of 10 pixels
        {{3300, 100, 640, 480}, false},  // right of the second display, now unplugged
        {{100, 1070, 640, 480}, false},  // below the bottom
        {{100, -50, 640, 480}, false},   // its title bar above the top
        {{3180, 900, 640, 480}, false},  // a corner of 20 x 124
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::PlaceIsOnADisplay(c.window, displays), c.restored)
            << c.window.x << "," << c.window.y;
    }
}

TEST(UserFolders, HomeAsAShellWouldExpandIt) {
    // A made-up home lets the results be written out in full, and the real one comes back at the
    // end of the scope.
    const Environment home("HOME", "/home/player");
    // Expansion happens only at the start of the path and only for a whole name, so `shots/~`,
    // `/abs/$HOME` and `$HOMEWORK` stay as they are. A tilde with a user's name gives that user's
    // folder, and the text is left alone if there is no such user. The last case expects root's
    // home to be `/root`.
    const struct {
        const char* path;
        const char* expanded;
    } cases[] = {
        {"~", "/home/player"},
        {"~/Pictures/kuvo", "/home/player/Pictures/kuvo"},
        {"$HOME/shots", "/home/player/shots"},
        {"${HOME}/shots", "/home/player/shots"},
        {"$HOME", "/home/player"},
        {"$HOMEWORK/shots", "$HOMEWORK/shots"},
        {"shots/~", "shots/~"},
        {"/abs/$HOME", "/abs/$HOME"},
        {"~nosuchuserhere/x", "~nosuchuserhere/x"},
        {"~root/x", "/root/x"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ExpandHome(c.path), c.expanded) << c.path;
}

TEST(UserFolders, WithoutHomeTheDefaultsComeFromThePasswordDatabase) {
    // The three variables are removed together: with HOME gone the home folder has to come from
    // the system's user records, and with the XDG ones gone the defaults have to be built from it.
    const Environment noHome("HOME", nullptr);
    const Environment noData("XDG_DATA_HOME", nullptr);
    const Environment noState("XDG_STATE_HOME", nullptr);
    const std::string home = platform::HomeFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');
    EXPECT_EQ(platform::DefaultCaptureDir(), home + "/.local/share/kuvo/captures");
    EXPECT_EQ(platform::DefaultStateFile(), home + "/.local/state/kuvo/state");
    // Set on top of `noState` for the same variable. Objects are destroyed in the reverse order,
    // so this one removes the variable again before `noState` puts back the value from before the
    // test.
    const Environment relative("XDG_STATE_HOME", "relative/state");
    EXPECT_EQ(platform::DefaultStateFile(), home + "/.local/state/kuvo/state")
        << "a relative XDG folder is ignored, as the base-directory rules say";
}

TEST(SettingsFile, HomeInAPathIsExpanded) {
    // The home is the folder the test runs in, so that `$HOME/games` can really be made; `data`
    // must name a folder that exists. The capture folder is not made here and is still accepted.
    const Environment home("HOME", fs::current_path().c_str());
    fs::create_directories("games");
    const auto parsed = ParseFile("capture-dir = ~/Pictures/kuvo\ndata = $HOME/games\n");
    ASSERT_FALSE(parsed.exitCode) << parsed.err;
    EXPECT_EQ(parsed.options.captureDir, fs::current_path().string() + "/Pictures/kuvo");
    EXPECT_EQ(parsed.options.dataDir, fs::current_path().string() + "/games");
}

// Text from files and arguments reaches the terminal and the dialog in this form. Bytes that could
// steer a terminal come out as `\x` and two hex digits, while whole, valid UTF-8 letters pass
// unchanged.
TEST(Printable, ControlBytesEscapedHangulKept) {
    EXPECT_EQ(platform::Printable("plain"), "plain");
    EXPECT_EQ(platform::Printable("a\x1B[31mb\n"), "a\\x1B[31mb\\x0A");
    // Six bytes that form two Hangul syllables in UTF-8; they come back byte for byte.
    EXPECT_EQ(platform::Printable("\xED\x95\x9C\xEA\xB8\x80"), "\xED\x95\x9C\xEA\xB8\x80");
    EXPECT_EQ(platform::Printable("\xC2\x9B"), "\\xC2\\x9B") << "a C1 control";
    EXPECT_EQ(platform::Printable("\xC0\xAF"), "\\xC0\\xAF") << "an overlong slash";
    // The backslash is doubled so that an escape written by Printable cannot be confused with the
    // same characters standing in the input.
    EXPECT_EQ(platform::Printable("back\\slash"), "back\\\\slash");
    // The second argument limits the length: ten characters are kept, and the dots, added on top,
    // show that something was cut.
    EXPECT_EQ(platform::Printable(std::string(300, 'x'), 10), "xxxxxxxxxx...");
}

}  // namespace

namespace {

TEST(ErrorDialog, TheSameWordsAndTheFoldersSearched) {
    // The program's own output comes first, with CRLF turned into plain line ends, then each
    // message on a line of its own with its control bytes escaped, and then the folders. An empty
    // folder name, which is how DataSearchFolders writes the current folder, is put in words, as a
    // blank line would tell the reader nothing.
    EXPECT_EQ(
        platform::ErrorDialogText(
            "Initializing Map...\r\nFile not found : KUVO.DAT\r\n",
            {"cannot find KUVO.DAT; looked in: ., /opt/kuvo", "bad \x1B byte"}, {"", "/opt/kuvo"}),
        "Initializing Map...\nFile not found : KUVO.DAT\n"
        "cannot find KUVO.DAT; looked in: ., /opt/kuvo\nbad \\x1B byte\n"
        "\nData folders searched:\n  the current folder\n  /opt/kuvo\n");
}

}  // namespace
