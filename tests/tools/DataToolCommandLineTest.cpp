// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics data tool's command line, run as a program: help and version, and arguments it
// does not know, which it refuses without writing anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "common/Version.h"
#include "tests/tools/SpriteFolder.h"

namespace {

using namespace spritefolder;

// Runs the data tool through the shell in a scratch folder and judges it by exit code, printed
// text and the files it leaves. One test goes through a table of command lines and checks that the
// folder stays empty after each; the other chains the subcommands, each step reading files an
// earlier one wrote. The exit code starts at -1, so a run that never exited normally cannot pass
// for success.
struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Text(const fs::path& path) {
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Runs the tool in an empty folder; its output goes beside the folder.
Ran RunTool(const fs::path& folder, const std::string& arguments) {
    // Added to the folder's name as text, not as a path component, so the captured output is a
    // sibling of the folder and does not spoil the check that it is empty.
    const fs::path out = folder.string() + ".out";
    const fs::path err = folder.string() + ".err";
    // The arguments stay unquoted so that the shell splits them into words. The quoted paths are
    // used after the cd, so relative ones would be looked up inside the folder.
    const std::string command = "cd '" + folder.string() + "' && '" KUVODAT_EXE "' " + arguments +
                                " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    Ran ran;
    // std::system returns a wait status, not the exit code itself, which has to be unpacked from
    // it.
    if (WIFEXITED(status)) ran.exitCode = WEXITSTATUS(status);
    ran.out = Text(out);
    ran.err = Text(err);
    return ran;
}

TEST(DataToolCommandLine, AnswersHelpAndVersionAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* arguments;
        bool succeeds;
        std::string saying;  // on standard output when it succeeds, else on standard error
    };
    const std::string version = std::string("kuvodat ") + kuvo::Version;
    const Case cases[] = {
        {"--help", true, "unpack"},
        {"pack --help", true, "DIR"},
        {"--version", true, version},
        {"", false, "A subcommand (paint, unpack, pack, measure or compare) is required"},
        {"--bogus", false, "--bogus"},
        {"paint out.dat --bogus", false, "--bogus"},
        {"paint", false, "OUT.DAT is required"},
        {"unpack KUVO.DAT", false, "DIR is required"},
        {"pack no-such-folder out.dat", false, "no-such-folder/palette.gpl: no such file"},
        {"unpack no-such.dat pictures", false, "no-such.dat: no such file"},
        {"measure no-such.dat", false, "no-such.dat: no such file"},
        {"compare old.dat", false, "AFTER.DAT is required"},
        {"compare no-such.dat other.dat sheet.png", false, "no-such.dat: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const fs::path folder = Scratch("command-line");
        const Ran ran = RunTool(folder, c.arguments);
        // Only zero or nonzero matters here; the exact code of a refusal is checked in the round
        // trip below.
        EXPECT_EQ(ran.exitCode == 0, c.succeeds) << ran.exitCode;
        EXPECT_NE((c.succeeds ? ran.out : ran.err).find(c.saying), std::string::npos)
            << ran.out << ran.err;
        EXPECT_TRUE(fs::is_empty(folder)) << "the tool wrote a file";
    }
}

TEST(DataToolCommandLine, PaintsUnpacksPacksMeasuresAndCompares) {
    const fs::path folder = Scratch("tool-round-trip");
    ASSERT_EQ(RunTool(folder, "paint painted.dat").exitCode, 0);
    // Compared inside EXPECT_TRUE, so a mismatch does not print both files byte by byte.
    EXPECT_TRUE(ReadBytes(folder / "painted.dat") == BuiltFile());
    ASSERT_EQ(RunTool(folder, "unpack painted.dat pictures").exitCode, 0);
    ASSERT_EQ(RunTool(folder, "pack pictures packed.dat").exitCode, 0);
    // Unpacking to pictures and packing them again must lose nothing: the result equals the
    // painted file to the last byte.
    EXPECT_TRUE(ReadBytes(folder / "packed.dat") == BuiltFile());
    const Ran measured = RunTool(folder, "measure packed.dat");
    EXPECT_EQ(measured.exitCode, 0);
    EXPECT_NE(measured.out.find("grass  top face: mean run"), std::string::npos) << measured.out;
    ASSERT_EQ(RunTool(folder, "compare painted.dat packed.dat sheet.png").exitCode, 0);
    EXPECT_TRUE(fs::exists(folder / "sheet.png"));

    // Taken away only after the good pack, so this one picture is all that separates the refused
    // folder from the accepted one.
    fs::remove(folder / "pictures" / "tile-00-stone.png");
    const Ran refused = RunTool(folder, "pack pictures refused.dat");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("pictures/tile-00-stone.png: no such file"), std::string::npos)
        << refused.err;
    // A name not used before, so a file found here could only come from the refused run.
    EXPECT_FALSE(fs::exists(folder / "refused.dat"));
}

}  // namespace
