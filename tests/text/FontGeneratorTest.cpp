// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/support/OutputFolder.h"
#include "text/JohabLiteral.h"
#include "tools/fontgen/ComponentFit.h"
#include "tools/fontgen/SourceFont.h"
#include "tools/fontgen/UnifontHex.h"

namespace {

// The tests read the system's installed Unifont, both as a font to convert and as the source of
// real glyph pictures for the fixtures.
const char* const UnifontPath = "/usr/share/unifont/unifont.hex";
const char* const UnifontLicence = "/usr/share/doc/unifont/copyright";

TEST(GlyphsOfSyllableIndex, AgreesWithTheJohabCodeOfEverySyllable) {
    // The fit works in Unicode order, the game in Johab: both must pick the same components.
    for (int s = 0; s < SyllableCount; ++s) {
        // The Johab code is one 16-bit value; the game's lookup takes it as two bytes, high byte
        // first, so 0x8861 goes in as 0x88 and 0x61.
        const std::uint16_t code =
            johab::SyllableCode(FirstSyllableCode + static_cast<char32_t>(s));
        const SyllableGlyphs fromJohab = GlyphsOfSyllable(static_cast<std::uint8_t>(code >> 8),
                                                          static_cast<std::uint8_t>(code & 0xFF));
        const SyllableGlyphs fromIndex = GlyphsOfSyllableIndex(s);
        ASSERT_EQ(fromIndex.initial, fromJohab.initial) << s;
        ASSERT_EQ(fromIndex.medial, fromJohab.medial) << s;
        ASSERT_EQ(fromIndex.final, fromJohab.final) << s;
    }
}

TEST(FitComponents, RecoversSyllablesThatAreExactlyComposable) {
    // Targets made by OR-ing random components: a fit exists with no wrong pixel, and the
    // fitter must find one whatever the weights.
    ComponentGlyphs made{};
    // A fixed seed: the standard defines the generator's sequence, so a failure comes back with
    // the same glyphs on the next run.
    std::mt19937 random(7);
    for (Bitmap16& glyph : made) {
        for (std::uint16_t& row : glyph) {
            // A bit survives only when it is set in all three words, one chance in eight, so a row
            // has about two of its 16 pixels inked.
            row = static_cast<std::uint16_t>(random() & random() & random());  // sparse ink
        }
    }
    SyllableTargets targets;
    std::vector<int> weights(SyllableCount);
    for (int s = 0; s < SyllableCount; ++s) {
        targets.glyphs[static_cast<std::size_t>(s)] = ComposeSyllable(made, s);
        targets.present[static_cast<std::size_t>(s)] = true;
        // Weights cycle from 1 to 7: syllable 6 gets 7 and syllable 7 gets 1 again. Uneven weights
        // would show a fitter that gives up a light syllable for a heavy one.
        weights[static_cast<std::size_t>(s)] = 1 + s % 7;
    }
    FitCosts costs;
    costs.zones = false;  // random glyphs have no zones to keep
    const ComponentGlyphs fitted = FitComponents(targets, weights, costs);
    // The composed pictures are compared, not the components. Different components can OR to the
    // same picture, for example when a pixel of one is covered by its partners in every syllable,
    // so `made` itself need not come back.
    for (int s = 0; s < SyllableCount; ++s) {
        ASSERT_EQ(ComposeSyllable(fitted, s), targets.glyphs[static_cast<std::size_t>(s)]) << s;
    }
}

TEST(UnifontHex, ReadsNarrowAndWideGlyphsAndRefusesBadLines) {
    {
        // The inner block closes the stream, so the whole fixture is on disk before UnifontHex
        // opens it.
        std::ofstream out("fixture.hex");
        out << "# a comment line\n"
               "0041:0000000018242442427E424242420000\n"
               "AC00:00000000001000101F9000900090009E01100110021004101810001000100000\n"
               "1F600:00000000000000000000000000000000\n";  // beyond the BMP: skipped
    }
    const UnifontHex font("fixture.hex");
    const auto& a = font.Glyph(0x41);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->width, 8);
    // Row 4 of a narrow glyph is its fifth pair of digits, 18, moved up eight bits to 0x1800.
    EXPECT_EQ(a->rows[4], 0x1800);  // 8-pixel rows sit in the left half
    const auto& ga = font.Glyph(0xAC00);
    ASSERT_TRUE(ga.has_value());
    EXPECT_EQ(ga->width, 16);
    EXPECT_EQ(ga->rows[2], 0x0010);
    // A wide glyph has four digits to a row, so row 4 is digits 17 to 20, 1F90, and needs no
    // shift.
    EXPECT_EQ(ga->rows[4], 0x1F90);
    // A code the file does not list gives an empty optional rather than an exception.
    EXPECT_FALSE(font.Glyph(0x42).has_value());

    // One fault to a line: too few digits, no colon after the code, and a Z among the digits. The
    // last keeps the full 32 digits, so its length cannot be what gets it refused.
    for (const char* bad : {"0041:00FF\n", "0041 0000000018242442427E424242420000\n",
                            "0041:000000001824244242ZE424242420000\n"}) {
        // The temporary stream is closed at the end of the statement, before the file is read, and
        // opening it empties what the previous case wrote.
        std::ofstream("bad.hex") << bad;
        EXPECT_THROW(UnifontHex("bad.hex"), std::runtime_error) << bad;
    }
}

// A 16-pixel BDF font in the given character set holding the given glyphs (code, bitmap).
void WriteBdf(const std::string& path, const std::string& registry, const std::string& encoding,
              const std::vector<std::pair<unsigned, Bitmap16>>& glyphs) {
    // The bounding box, ascent 14 and descent 2 all describe the same 16-row cell, so a bitmap
    // comes back with its rows where they were put. The registry and encoding go into both the
    // font name and the properties.
    std::ofstream out(path);
    out << "STARTFONT 2.1\nFONT -fixture-test-medium-r-normal--16-160-75-75-c-160-" << registry
        << "-" << encoding << "\nSIZE 16 75 75\nFONTBOUNDINGBOX 16 16 0 -2\n"
        << "STARTPROPERTIES 5\nPIXEL_SIZE 16\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
        << "CHARSET_REGISTRY \"" << registry << "\"\nCHARSET_ENCODING \"" << encoding
        << "\"\nENDPROPERTIES\nCHARS " << glyphs.size() << "\n";
    for (const auto& [code, rows] : glyphs) {
        // BDF wants ENCODING in decimal, while the glyph's name is in hex: 0xAC00 gives "cac00"
        // and 44032. The hex setting sticks to the stream, so it has to be put back before the
        // code is written.
        out << "STARTCHAR c" << std::hex << code << std::dec << "\nENCODING " << code
            << "\nSWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 16 0 -2\nBITMAP\n";
        for (const std::uint16_t row : rows) {
            // Four digits, the newline and the terminator take six bytes; a 16-bit row never needs
            // more than four digits.
            char digits[8];
            std::snprintf(digits, sizeof digits, "%04X\n", row);
            out << digits;
        }
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
}

// Returns a copy, since the font object lasts only until the end of the statement. The character
// must be in Unifont, because the optional is dereferenced without a check.
Bitmap16 UnifontGlyph(char32_t c) {
    return UnifontHex(UnifontPath).Glyph(c)->rows;
}

TEST(SourceFont, ReadsBdfThroughFreeTypeInEachCharacterSet) {
    const Bitmap16 ga = UnifontGlyph(0xAC00);   // 가
    const Bitmap16 gak = UnifontGlyph(0xAC01);  // 각
    const struct {
        const char* registry;
        const char* encoding;
        unsigned gaCode;
        unsigned gakCode;
    } sets[] = {
        {"ISO10646", "1", 0xAC00, 0xAC01},
        {"KSC5601.1987", "0", 0x3021, 0x3022},  // KS X 1001 row 16, as 7-bit bytes
        {"KSC5601.1992", "3", 0x8861, 0x8862},  // Johab
    };
    // The same two pictures are stored under each set's own codes but always asked for by Unicode
    // value, so a match proves the conversion as well as the bitmap.
    for (const auto& set : sets) {
        WriteBdf("fixture.bdf", set.registry, set.encoding, {{set.gaCode, ga}, {set.gakCode, gak}});
        const auto font = OpenSourceFont("fixture.bdf");
        const auto readGa = font->Glyph(0xAC00);
        const auto readGak = font->Glyph(0xAC01);
        // Stops the test here if a glyph is absent, because the lines below dereference both.
        ASSERT_TRUE(readGa && readGak) << set.registry;
        EXPECT_EQ(readGa->rows, ga) << set.registry;
        EXPECT_EQ(readGa->width, 16) << set.registry;
        EXPECT_EQ(readGak->rows, gak) << set.registry;
        EXPECT_FALSE(font->Glyph(0xAC02)) << set.registry;  // 갂: not in the font
    }
    // The picture and layout are as before and only the character set differs, so the exception
    // comes from a set the reader does not support.
    WriteBdf("fixture.bdf", "BIG5.ETEN", "0", {{0xA440, ga}});
    EXPECT_THROW(OpenSourceFont("fixture.bdf"), std::runtime_error);
}

struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// caller's checks on its text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The arguments pass through the shell, which splits them at spaces, so paths must not contain
// any. Each run overwrites run.out and run.err, and both are read back before the function
// returns.
ToolRun Fontgen(const std::string& arguments) {
    const std::string command = std::string(KUVO_FONTGEN) + " " + arguments + " >run.out 2>run.err";
    const int status = std::system(command.c_str());
    // A status of -1 means the command did not exit normally, and it matches none of the statuses
    // the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll("run.out"), ReadAll("run.err")};
}

// Starts with a space so that it can follow another argument directly; whatever comes after it
// must bring its own.
std::string UnifontAscii() {
    return std::string(" --ascii ") + UnifontPath + " --ascii-licence " + UnifontLicence;
}

TEST(FontgenTool, NamesEveryNeededSyllableTheFontLacks) {
    // Clears the results of earlier tests, so that a font found at the end could only come from
    // this run.
    std::filesystem::remove_all("out");
    WriteBdf("two.bdf", "KSC5601.1987", "0", {{0x3021, UnifontGlyph(0xAC00)}});
    std::ofstream("two-licence.txt") << "Fixture licence.\n";
    const ToolRun run =
        Fontgen("--font two.bdf --licence two-licence.txt" + UnifontAscii() + " out");
    EXPECT_EQ(run.status, 1);
    // The font has one of the 2,350 needed syllables, 가, which leaves 2,349 to report.
    EXPECT_NE(run.err.find("2349 needed syllables missing from two.bdf"), std::string::npos)
        << run.err;
    // A sample of the missing names, enough to show that the message lists syllables and does not
    // stop at the count.
    for (const char* name : {" 각", " 뭘", " 꾼", " 힝"}) {
        EXPECT_NE(run.err.find(name), std::string::npos) << name;
    }
    // The one syllable the font does have must not be listed. The spaces on both sides look for it
    // as an entry of its own.
    EXPECT_EQ(run.err.find(" 가 "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("out/GHan10.Fnt"));
}

// With --report (as the build runs it) the figures take one line and the file holds them in
// full, every confused syllable named.
TEST(FontgenTool, FillsFromASecondFontAndCarriesBothLicences) {
    std::filesystem::remove_all("out");
    WriteBdf("two.bdf", "KSC5601.1987", "0", {{0x3021, UnifontGlyph(0xAC00)}});
    std::ofstream("two-licence.txt") << "Fixture licence.\n";
    // The same one-syllable font as in the test before, but now a second font supplies the other
    // 2,349, so the run succeeds. The report goes into a subfolder that does not exist beforehand.
    const ToolRun run =
        Fontgen("--font two.bdf --licence two-licence.txt --fill " + std::string(UnifontPath) +
                " --fill-licence " + UnifontLicence + UnifontAscii() +
                " --report out/figures/report.txt out");
    ASSERT_EQ(run.status, 0) << run.err;
    // The first newline is also the last character, so the output is a single line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_NE(run.out.find("2349 syllables filled from unifont.hex"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("out/figures/report.txt"), std::string::npos) << run.out;
    const std::string report = ReadAll("out/figures/report.txt");
    EXPECT_NE(report.find("2349 syllables filled from unifont.hex"), std::string::npos) << report;
    // The label is 30 bytes long, so a line of more than 40 has over ten bytes after it: more than
    // a count of a few digits, and room for names at three UTF-8 bytes a syllable.
    const std::size_t confused = report.find("confused KS X 1001 syllables: ");
    ASSERT_NE(confused, std::string::npos) << report;
    // The count, then each of them by name.
    EXPECT_GT(report.find('\n', confused) - confused, 40u) << report;
    const std::string licence = ReadAll("out/FONTS-LICENSE");
    const std::size_t fixture = licence.find("Fixture licence.");
    // The whole text of Unifont's licence has to appear unaltered, not just a mention of it.
    const std::size_t unifont = licence.find(ReadAll(UnifontLicence));
    EXPECT_NE(fixture, std::string::npos);
    EXPECT_NE(unifont, std::string::npos);
    EXPECT_NE(licence.find("two.bdf: the Hangul syllables"), std::string::npos) << licence;
    // 344 components of 16 rows at two bytes a row: 11,008 bytes.
    EXPECT_EQ(std::filesystem::file_size("out/GHan10.Fnt"), 344u * 32);
}

TEST(FontgenTool, RefusesOverridesForGlyphsThatDoNotExist) {
    std::filesystem::remove_all("out");
    // Glyph 0x158 is 344, one past the last component.
    std::ofstream("overrides.hex")
        << "# one too far\n"
           "158:0000000000000000000000000000000000000000000000000000000000000000\n";
    // The override line itself is well formed, with 64 digits for a 16x16 glyph, so only its
    // number can be refused.
    const ToolRun run = Fontgen(std::string("--font ") + UnifontPath + " --licence " +
                                UnifontLicence + " --overrides overrides.hex out");
    EXPECT_EQ(run.status, 1);
    // The file gives the glyph number in hex, 158, and the message gives it in decimal, 344.
    EXPECT_NE(run.err.find("overrides.hex: no 16x16 component glyph 344"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists("out/GHan10.Fnt"));
}

// The fonts and their licence are one set: an input that cannot be read (a FIFO as the licence)
// or an output that is an input leaves the set that was there byte for byte, with no
// temporary file beside it.
TEST(FontgenTool, AnUnreadableLicenceOrAnOutputOverAnInputLeavesTheOldSet) {
    namespace of = outputfolder;
    std::filesystem::remove_all("out");
    std::filesystem::create_directories("out");
    // Each placeholder holds its own name, so a file that was overwritten or swapped with another
    // shows as changed.
    for (const char* name : {"Ascii.Fnt", "GHan10.Fnt", "FONTS-LICENSE"})
        of::WriteAll(std::filesystem::path("out") / name, std::string("old ") + name);
    // mkfifo fails when the path exists, so one left from an earlier run is removed first. Opening
    // a FIFO for reading normally waits for a writer, and this one has none.
    std::filesystem::remove("licence-fifo");
    ::mkfifo("licence-fifo", 0600);
    // Taken once, before either run. Both cases can be compared with it because neither is allowed
    // to change the folder.
    const auto before = of::Entries("out");
    const struct {
        std::string arguments;
        const char* says;
    } cases[] = {
        {std::string("--font ") + UnifontPath + " --licence licence-fifo out",
         "licence-fifo: a FIFO (named pipe), not a file"},
        {std::string("--font ") + UnifontPath + " --licence out/FONTS-LICENSE out",
         "out/FONTS-LICENSE: the same file as the input out/FONTS-LICENSE"},
    };
    for (const auto& c : cases) {
        const ToolRun run = Fontgen(c.arguments);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // New entries count as failures too, which is how a leftover temporary file would be
        // noticed.
        of::ExpectUnchanged(before, "out", c.says);
    }
}

TEST(FontgenTool, CommandLine) {
    std::filesystem::remove_all("out");
    const ToolRun unknown = Fontgen(std::string("--font ") + UnifontPath + " --licence " +
                                    UnifontLicence + " --bogus out");
    // Status 2 marks a wrong command line, apart from the 1 that the tests above expect for
    // refused input.
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.out.empty());
    // rfind from position 0 can match only at the start, so this asks whether the message begins
    // with the tool's name.
    EXPECT_EQ(unknown.err.rfind("kuvo_fontgen: ", 0), 0u) << unknown.err;
    EXPECT_NE(unknown.err.find("--bogus"), unknown.err.find('\n')) << unknown.err;
    // The option must be named on the first line, ahead of the usage text. If it were absent, find
    // would give npos, the largest value, and the comparison would fail.
    EXPECT_LT(unknown.err.find("--bogus"), unknown.err.find('\n')) << unknown.err;
    EXPECT_NE(unknown.err.find("Usage:"), std::string::npos) << unknown.err;
    // A wrong command line is refused before even the output folder is made.
    EXPECT_FALSE(std::filesystem::exists("out"));

    // Version and help need no fonts or output folder; their text goes to standard output with
    // status 0.
    const ToolRun version = Fontgen("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kuvo_fontgen ", 0), 0u) << version.out;
    const ToolRun help = Fontgen("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--fill"), std::string::npos);
}

}  // namespace
