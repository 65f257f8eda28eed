// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/Captures.h"
#include "platform/HostOptions.h"
#include "platform/Scaling.h"

namespace fs = std::filesystem;
using platform::HostOptions;

namespace {

// Stands in as the default settings file of tests that are about the command line alone. A default
// file that is absent ends nothing, so the options come from the arguments and the built-in
// defaults.
const std::string NoFile = "no-such-kuvo.conf";

// The arguments go in without a program name in front: the first element is already an option. The
// config path is the default file, used when no `--config` names another.
platform::ParsedOptions Parse(std::vector<std::string> args, const std::string& config = NoFile) {
    return platform::ParseHostOptions(args, config);
}

TEST(HostOptions, NoneGiveTheProgramAsItAlwaysWas) {
    const auto parsed = Parse({});
    ASSERT_FALSE(parsed.exitCode) << parsed.err;
    const HostOptions& o = parsed.options;
    EXPECT_FALSE(o.fullscreen);
    // 0 means that no scale was chosen. It cannot be mistaken for a choice, because `--scale 0` is
    // refused as a bad value below.
    EXPECT_EQ(o.scale, 0);
    EXPECT_EQ(o.scaling, platform::Scaling::Integer);
    EXPECT_FALSE(o.mute);
    EXPECT_EQ(o.volumePercent, 100);
    // The seed is optional, so no seed stays distinct from seed 0, which `--seed 0` sets in the
    // next test.
    EXPECT_FALSE(o.seed);
    EXPECT_EQ(o.dataDir, "");
    EXPECT_FALSE(o.muteUnfocused);
    EXPECT_FALSE(o.pauseUnfocused);
    EXPECT_EQ(o.opl, platform::OplEmulator::Nuked);
    EXPECT_EQ(o.soundCard, platform::SoundCard::SoundBlaster);
}

TEST(HostOptions, EachOptionSetsItsSetting) {
    // `--data` takes a folder only if it exists, so it has to be there before its case is parsed.
    fs::create_directories("options-data");
    // Each case is parsed on its own, and its predicate looks at the one field that the option
    // should change; a function is used because the fields have different types. The seed
    // 4294967295 is the largest that 32 bits hold, and `--volume=55` covers the form with the
    // value joined on.
    const struct {
        std::vector<std::string> args;
        std::function<bool(const HostOptions&)> holds;
    } cases[] = {
        {{"--fullscreen"}, [](const HostOptions& o) { return o.fullscreen; }},
        {{"--scale", "3"}, [](const HostOptions& o) { return o.scale == 3; }},
        {{"--scaling", "fit"},
         [](const HostOptions& o) { return o.scaling == platform::Scaling::Fit; }},
        {{"--mute"}, [](const HostOptions& o) { return o.mute; }},
        {{"--volume", "0"}, [](const HostOptions& o) { return o.volumePercent == 0; }},
        {{"--volume=55"}, [](const HostOptions& o) { return o.volumePercent == 55; }},
        {{"--seed", "4294967295"}, [](const HostOptions& o) { return o.seed == 4294967295u; }},
        {{"--seed", "0"}, [](const HostOptions& o) { return o.seed == 0u; }},
        {{"--data", "options-data"},
         [](const HostOptions& o) { return o.dataDir == "options-data"; }},
        {{"--capture-dir", "shots"}, [](const HostOptions& o) { return o.captureDir == "shots"; }},
        {{"--mute-unfocused"}, [](const HostOptions& o) { return o.muteUnfocused; }},
        {{"--pause-unfocused"}, [](const HostOptions& o) { return o.pauseUnfocused; }},
        {{"--no-osd"}, [](const HostOptions& o) { return !o.osd; }},
        {{"--sound-card", "adlib"},
         [](const HostOptions& o) { return o.soundCard == platform::SoundCard::AdLib; }},
        {{"--sound-card", "none"},
         [](const HostOptions& o) { return o.soundCard == platform::SoundCard::None; }},
        {{"--opl", "mame"},
         [](const HostOptions& o) { return o.opl == platform::OplEmulator::Mame; }},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        EXPECT_FALSE(parsed.exitCode) << c.args[0] << ": " << parsed.err;
        EXPECT_TRUE(c.holds(parsed.options)) << c.args[0];
    }
}

TEST(HostOptions, BadOptionsAndValuesEndWithTheUsage) {
    // Several values lie just past a limit: volume 101 when 100 is the most, seed 4294967296 when
    // 32 bits end one lower, scale 0 when 1 is the least. The last case stops after `--volume`, so
    // its value is missing altogether.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"stray"},
        {"--scale", "0"},
        {"--scale", "x"},
        {"--scaling", "big"},
        {"--volume", "101"},
        {"--volume", "-1"},
        {"--seed", "-3"},
        {"--seed", "4294967296"},
        {"--data", "no-such-folder"},
        {"--opl", "ymf262"},
        {"--sound-card", "gus"},
        {"--volume"},
    };
    for (const auto& args : cases) {
        const auto parsed = Parse(args);
        // An assertion that stops the test, because the next line dereferences the optional exit
        // code.
        ASSERT_TRUE(parsed.exitCode) << args[0];
        EXPECT_EQ(*parsed.exitCode, platform::UsageExitCode) << args[0];
        EXPECT_EQ(parsed.out, "");
        // One line that says what is wrong, then the usage.
        const auto firstLine = parsed.err.substr(0, parsed.err.find('\n'));
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix; any other text gives npos.
        EXPECT_EQ(firstLine.rfind("kuvo: ", 0), 0u) << parsed.err;
        // The newline in the needle makes the usage begin on a line of its own, after the message.
        EXPECT_NE(parsed.err.find("\nUsage: kuvo"), std::string::npos) << parsed.err;
    }
}

// An exit code of 0 is not the same as no exit code: the first means that the program is done and
// should end well, the second that it should go on and run.
TEST(HostOptions, HelpAndVersionPrintAndEnd) {
    const auto help = Parse({"--help"});
    ASSERT_TRUE(help.exitCode);
    EXPECT_EQ(*help.exitCode, 0);
    for (const char* name : {"--fullscreen", "--scale", "--scaling", "--mute", "--volume", "--seed",
                             "--data", "--capture-dir", "--mute-unfocused", "--pause-unfocused"}) {
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    }
    const auto version = Parse({"--version"});
    ASSERT_TRUE(version.exitCode);
    EXPECT_EQ(*version.exitCode, 0);
    // Only the major number is pinned, so a new minor version does not break the test.
    EXPECT_EQ(version.out.rfind("kuvo 1.", 0), 0u) << version.out;
}

TEST(HostOptions, TheFileSetsWhatTheCommandLineLeaves) {
    {
        // The inner scope closes the stream, which puts the text on disk before Parse opens the
        // file.
        std::ofstream conf("kuvo.conf");
        conf << "# settings\nvolume = 40\nmute = true\nscaling = fit\nseed = 12\n";
    }
    const auto fromFile = Parse({}, "kuvo.conf");
    ASSERT_FALSE(fromFile.exitCode) << fromFile.err;
    EXPECT_EQ(fromFile.options.volumePercent, 40);
    EXPECT_TRUE(fromFile.options.mute);
    EXPECT_EQ(fromFile.options.scaling, platform::Scaling::Fit);
    EXPECT_EQ(fromFile.options.seed, 12u);

    // The merge goes setting by setting, not source by source: volume goes from 40 to 90 and
    // scaling from fit back to integer, while mute, which the arguments do not mention, keeps the
    // file's value.
    const auto overridden = Parse({"--volume", "90", "--scaling", "integer"}, "kuvo.conf");
    ASSERT_FALSE(overridden.exitCode) << overridden.err;
    EXPECT_EQ(overridden.options.volumePercent, 90) << "the command line wins";
    EXPECT_EQ(overridden.options.scaling, platform::Scaling::Integer);
    EXPECT_TRUE(overridden.options.mute) << "the rest still from the file";
}

TEST(HostOptions, ABadFileEndsWithTheUsage) {
    // Three kinds of mistake: a name that is no setting, a value out of range, and a line without
    // `=`.
    const char* cases[] = {"loudness = 11\n", "volume = 300\n", "volume 50\n"};
    for (const char* text : cases) {
        // The temporary stream is closed at the end of the statement, so the text is complete
        // before it is parsed. Opening it again empties the file, and no case sees the text of the
        // one before.
        std::ofstream("bad.conf") << text;
        const auto parsed = Parse({}, "bad.conf");
        ASSERT_TRUE(parsed.exitCode) << text;
        EXPECT_EQ(*parsed.exitCode, platform::UsageExitCode) << text;
    }
}

TEST(HostOptions, DataFoldersInSearchOrderOrTheOneAsked) {
    // A folder that was asked for is the whole list. The second argument, which otherwise takes
    // the second place, is then left out, so data is not picked up from elsewhere by surprise.
    EXPECT_EQ(platform::DataSearchFolders("/games/kuvo", "/opt/kuvo"),
              std::vector<std::string>{"/games/kuvo"});
    // Both variables are set so that the end of the list does not depend on the environment the
    // tests run in.
    setenv("XDG_DATA_HOME", "/home/u/.data", 1);
    setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
    const auto folders = platform::DataSearchFolders("", "/opt/kuvo/bin");
    // The test indexes from both ends below and leaves the middle open, so it must stop here if
    // the list is too short.
    ASSERT_GE(folders.size(), 5u);
    EXPECT_EQ(folders[0], "") << "the current folder first";
    EXPECT_EQ(folders[1], "/opt/kuvo/bin");
    // `/share/kuvo` has 11 characters. Only the tail is compared, which leaves open how the part
    // in front is written.
    EXPECT_EQ(folders[2].substr(folders[2].size() - 11), "/share/kuvo") << "installed data";
    // The data home comes before the data folders. XDG_DATA_DIRS is split at its colon with the
    // order kept, and `/kuvo` is added to each part.
    EXPECT_EQ(folders[folders.size() - 3], "/home/u/.data/kuvo");
    EXPECT_EQ(folders[folders.size() - 2], "/usr/local/share/kuvo");
    EXPECT_EQ(folders.back(), "/usr/share/kuvo");
    // The environment belongs to the whole process, so what is left set here would reach the tests
    // that run later.
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
}

TEST(PlacePicture, WholeMultiplesCentredOrFitted) {
    using platform::PictureRect;
    using platform::Scaling;
    // Width and height are the output's; the expected rectangle is x, y, width and height of the
    // 640 x 480 picture. Integer takes the smaller of width / 640 and height / 480, rounded down:
    // 1500 x 1100 gives 2.34 and 2.29, so 2, and half of the rest, 110 and 70, goes on each side.
    // For 1279 x 959 the halves 319.5 and 239.5 are rounded down. Fit keeps the fraction: 1000 /
    // 640 = 1.5625 gives a height of 750 and 125 above it.
    const struct {
        int width, height;
        Scaling scaling;
        PictureRect expected;
    } cases[] = {
        {640, 480, Scaling::Integer, {0, 0, 640, 480}},
        {1280, 960, Scaling::Integer, {0, 0, 1280, 960}},
        {1920, 1080, Scaling::Integer, {320, 60, 1280, 960}},  // 2x, not 2.25x
        {1500, 1100, Scaling::Integer, {110, 70, 1280, 960}},
        {3840, 2160, Scaling::Integer, {640, 120, 2560, 1920}},
        {1279, 959, Scaling::Integer, {319, 239, 640, 480}},
        {320, 240, Scaling::Integer, {0, 0, 320, 240}},  // smaller than the picture: shrunk
        {1920, 1080, Scaling::Fit, {240, 0, 1440, 1080}},
        {1000, 1000, Scaling::Fit, {0, 125, 1000, 750}},
    };
    for (const auto& c : cases) {
        const PictureRect got = platform::PlacePicture(c.width, c.height, c.scaling);
        EXPECT_EQ(got, c.expected) << c.width << "x" << c.height;
    }
}

TEST(Captures, NumberedNamesNeverTakeAFileThatIsThere) {
    // Leftovers of an earlier run would shift the numbers. Nothing in this test makes
    // `shots/deeper` again, so CaptureFolder has to, parent folder included.
    fs::remove_all("shots");
    const platform::CaptureFolder folder("shots/deeper");
    std::string error;
    EXPECT_EQ(folder.Claim("png", error), "shots/deeper/kuvo-0001.png") << error;
    std::ofstream("shots/deeper/kuvo-0002.png") << "someone's";
    // The answer 0003 shows two things: 0001 counts as taken since the first call, and 0002 is
    // passed over although Claim never gave it out.
    EXPECT_EQ(folder.Claim("png", error), "shots/deeper/kuvo-0003.png");
    // Each extension is numbered by itself, so the first wav gets 0001 although that number is in
    // use for a png.
    EXPECT_EQ(folder.Claim("wav", error), "shots/deeper/kuvo-0001.wav");
    std::ifstream kept("shots/deeper/kuvo-0002.png");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "someone's");
}

TEST(Captures, AWavFileHoldsItsSamplesAndSizes) {
    platform::WavFile wav;
    // Open and Close return the error as text, and an empty string means success.
    ASSERT_EQ(wav.Open("capture.wav", 49716), "");
    const std::int16_t samples[] = {0, 1, -1, 32767, -32768};
    wav.Append(samples);
    // Adds the first two samples again, so the file must hold 5 + 2 = 7 samples; a second Append
    // goes on after the first rather than replacing it.
    wav.Append(std::span(samples, 2));
    EXPECT_EQ(wav.Close(), "");
    std::ifstream in("capture.wav", std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    // A header of 44 bytes and 7 samples of 2 bytes make 58. The test stops here if not, since the
    // offsets below index into the bytes.
    ASSERT_EQ(bytes.size(), 44u + 7 * 2);
    // Puts the value together byte by byte, lowest first, so the result does not depend on the
    // byte order of the machine that runs the test.
    auto u32 = [&](std::size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 58 - 8 = 50 = 36 + 14. The 14 alone is the
    // length of the samples, found again at offset 40.
    EXPECT_EQ(u32(4), 36u + 14);
    EXPECT_EQ(u32(24), 49716u);
    // Bytes per second: the rate at offset 24 times one channel of 2 bytes, which agrees with the
    // 16 bits per sample at offset 34.
    EXPECT_EQ(u32(28), 49716u * 2);
    EXPECT_EQ(bytes[34], 16);
    EXPECT_EQ(u32(40), 14u);
    EXPECT_EQ(bytes[44 + 6], 0xFF);  // 32767, little-endian
    EXPECT_EQ(bytes[44 + 7], 0x7F);
}

}  // namespace
