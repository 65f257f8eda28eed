// SPDX-License-Identifier: GPL-2.0-or-later
// kuvodat: the game's graphics file. `paint` writes the art that is painted in code (what the
// build makes), `unpack` turns a KUVO.DAT into pictures a paint program can edit, and `pack`
// turns them back; `measure` prints how a file's art reads and `compare` draws two files side
// by side.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "common/Png.h"
#include "common/Version.h"
#include "tools/kuvodat/ArtMeasures.h"
#include "tools/kuvodat/BeforeAfter.h"
#include "tools/kuvodat/DataFile.h"
#include "tools/kuvodat/Pack.h"
#include "tools/kuvodat/Preview.h"
#include "tools/kuvodat/Unpack.h"

namespace {

// Command line front end: main parses the arguments into shared strings, then hands them to one
// function per subcommand. Those functions call the kuvodat library, which reports trouble as
// strings where empty means success, and turn the result into an exit status of 0 or 1. Messages
// go to stderr under ProgramName, which main sets before anything is parsed, so stdout carries
// just the measurements and what the argument parser prints.
std::string WritePreview(const std::string& path, const kuvodat::RgbImage& image) {
    return png::Write(path, png::RgbPicture{image.width, image.height, image.rgb});
}

// The name the tool was started by: it is installed under another name than it is built.
std::string ProgramName = "kuvodat";

// Returns the failing exit status so that a caller can report and leave in one statement.
int Fail(const std::string& fault) {
    std::fprintf(stderr, "%s: %s\n", ProgramName.c_str(), fault.c_str());
    return 1;
}

// The data file is written first, so a fault in a preview still leaves it on disk although the
// status is 1. An empty preview path means that the picture was not asked for.
int Paint(const std::string& dataFile, const std::string& sheet, const std::string& scene) {
    const kuvodat::Artwork art = kuvodat::PaintArtwork();
    if (std::string fault = kuvodat::WriteDataFile(dataFile, kuvodat::EncodeGraphicsData(art));
        !fault.empty())
        return Fail(fault);
    if (!sheet.empty())
        if (std::string fault = WritePreview(sheet, kuvodat::ContactSheet(art)); !fault.empty())
            return Fail(fault);
    if (!scene.empty())
        if (std::string fault = WritePreview(scene, kuvodat::ScenePreview(art)); !fault.empty())
            return Fail(fault);
    return 0;
}

int Unpack(const std::string& dataFile, const std::string& dir) {
    const kuvodat::UnpackResult result = kuvodat::Unpack(dataFile, dir);
    // The note is printed whether or not unpacking failed, and it leaves the exit status alone.
    if (!result.note.empty())
        std::fprintf(stderr, "%s: note: %s\n", ProgramName.c_str(), result.note.c_str());
    return result.fault.empty() ? 0 : Fail(result.fault);
}

int Pack(const std::string& dir, const std::string& dataFile) {
    const std::vector<std::string> faults = kuvodat::Pack(dir, dataFile);
    // Every fault is printed rather than the first alone, so a folder with three bad pictures can
    // be mended in one go. Fail's return value is ignored here because the status is worked out
    // below.
    for (const std::string& fault : faults) Fail(fault);
    if (!faults.empty())
        std::fprintf(stderr, "%s: %s not written\n", ProgramName.c_str(), dataFile.c_str());
    return faults.empty() ? 0 : 1;
}

int Measure(const std::string& dataFile) {
    kuvodat::Artwork art;
    if (std::string fault = kuvodat::LoadArtwork(dataFile, art); !fault.empty()) return Fail(fault);
    std::fputs(kuvodat::DescribeArt(art).c_str(), stdout);
    return 0;
}

// The older file is loaded first, so when both are unreadable only its fault is shown. The sheet
// is not written unless both have loaded.
int Compare(const std::string& before, const std::string& after, const std::string& sheet) {
    kuvodat::Artwork older;
    kuvodat::Artwork newer;
    if (std::string fault = kuvodat::LoadArtwork(before, older); !fault.empty()) return Fail(fault);
    if (std::string fault = kuvodat::LoadArtwork(after, newer); !fault.empty()) return Fail(fault);
    if (std::string fault = WritePreview(sheet, kuvodat::BeforeAfterSheet(older, newer));
        !fault.empty())
        return Fail(fault);
    return 0;
}

std::string VersionText() {
    std::string text = ProgramName + " " + kuvo::Version;
    // The description in brackets is left out when the build supplies an empty one.
    if (*kuvo::GitDescription != '\0') text += std::string(" (") + kuvo::GitDescription + ")";
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    // A program can be started with no arguments at all or with an empty name, in which case the
    // default stays. Otherwise the folder is dropped: /usr/bin/kuvodat gives kuvodat. This must
    // come before app and VersionText use the name.
    if (argc > 0 && argv[0] != nullptr && *argv[0] != '\0')
        ProgramName = std::filesystem::path(argv[0]).filename().string();
    CLI::App app("The game's graphics file, KUVO.DAT: its palette and its 52 sprites.",
                 ProgramName);
    app.set_version_flag("--version", VersionText());
    app.footer("To draw your own: unpack the built KUVO.DAT, edit the pictures, pack them again.");
    // At most one; none is refused after parsing, so that an unknown argument is named first.
    app.require_subcommand(0, 1);

    // The options keep references to these strings and fill them during parsing, so they must
    // outlive it. Subcommands can share them because at most one is accepted per run.
    std::string dataFile;
    std::string dir;
    std::string sheet;
    std::string scene;
    CLI::App* paint = app.add_subcommand("paint", "Write the art that is painted in code.");
    paint->add_option("OUT.DAT", dataFile, "The graphics file to write")->required();
    // Names without dashes are positional and are filled in the order they are added, so a scene
    // can be requested only together with a sheet.
    paint->add_option("SHEET.png", sheet, "A contact sheet of every sprite and the palette");
    paint->add_option("SCENE.png", scene, "A small scene drawn the way the game draws its view");

    CLI::App* unpack = app.add_subcommand(
        "unpack",
        "Write the palette (palette.gpl, palette.png) and every sprite as an indexed PNG.");
    unpack->add_option("KUVO.DAT", dataFile, "The graphics file to read")->required();
    unpack->add_option("DIR", dir, "The folder to write the pictures into")->required();

    CLI::App* pack = app.add_subcommand(
        "pack", "Read palette.gpl and every sprite's PNG from a folder and write the file.");
    pack->add_option("DIR", dir, "The folder that unpack wrote")->required();
    pack->add_option("KUVO.DAT", dataFile, "The graphics file to write")->required();

    CLI::App* measure = app.add_subcommand(
        "measure", "Print how the art of a file reads: calm of the top faces, eyes, walking bob.");
    measure->add_option("KUVO.DAT", dataFile, "The graphics file to read")->required();

    std::string after;
    CLI::App* compare = app.add_subcommand(
        "compare", "Draw an older file's scene and frames beside a newer one's, the older left.");
    // The older file goes into the shared dataFile; only the newer one needs a string of its own.
    compare->add_option("BEFORE.DAT", dataFile, "The older graphics file")->required();
    compare->add_option("AFTER.DAT", after, "The newer graphics file")->required();
    compare->add_option("SHEET.png", sheet, "The picture to write")->required();

    // On a parse error, and also for --help and --version, the macro prints the text and returns
    // from main.
    CLI11_PARSE(app, argc, argv);
    // Raising the parser's own error type gives a missing subcommand the same message style and
    // kind of exit code as other usage errors.
    if (app.get_subcommands().empty())
        return app.exit(
            CLI::RequiredError("A subcommand (paint, unpack, pack, measure or compare)"));
    // Catches what the string faults do not cover, such as a failed allocation, so that it ends in
    // a message and status 1 instead of an abort.
    try {
        if (paint->parsed()) return Paint(dataFile, sheet, scene);
        if (unpack->parsed()) return Unpack(dataFile, dir);
        if (measure->parsed()) return Measure(dataFile);
        if (compare->parsed()) return Compare(dataFile, after, sheet);
        // Exactly one subcommand was parsed by now, so pack is what remains. A new subcommand
        // needs its own test above, or it would run Pack.
        return Pack(dir, dataFile);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
