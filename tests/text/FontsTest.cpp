// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "tests/text/SyntheticFonts.h"
#include "text/Fonts.h"
#include "text/TextDrawing.h"

using platform::HeadlessHost;
using platform::ProgramExit;

namespace {

// Byte i of a fixture file is i * 7 + 3 (mod 256), so every record differs from its neighbours.
void WriteFixture(const char* name, std::size_t length) {
    // Truncation lets a loop of cases reuse one name: a shorter fixture leaves no tail of the
    // longer one before it, and length 0 still leaves an empty file in place.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < length; ++i) out.put(static_cast<char>(i * 7 + 3));
}

// Must stay the same formula as in WriteFixture. The pattern repeats after 256 bytes, so 16-byte
// records 0 and 16 are alike, as are 32-byte records 0 and 8.
std::uint8_t FixtureByte(std::size_t offset) {
    return static_cast<std::uint8_t>(offset * 7 + 3);
}

// The font files and the glyph tables outlive a single test, so both are reset before and after
// each one.
class Fonts : public ::testing::Test {
  protected:
    void SetUp() override {
        std::remove(AsciiFontFile);
        std::remove(HangulFontFile);
        testfonts::ClearTables();
    }
    void TearDown() override {
        std::remove(AsciiFontFile);
        std::remove(HangulFontFile);
        testfonts::ClearTables();
    }

    // Runs LoadFonts; the exit code when it ended the program, -1 when it returned.
    int Load() {
        // A fatal load arrives here as an exception, which lets the test go on to inspect the
        // output and the tables.
        try {
            LoadFonts();
        } catch (const ProgramExit& exit) {
            return exit.code;
        }
        return -1;
    }
    template <typename Table>
    static std::size_t Filled(const Table& table) {
        std::size_t n = 0;
        for (const auto& slot : table) n += slot != nullptr;
        return n;
    }
    // Slots 0..count-1 filled and the rest empty, with the file's bytes in order.
    template <typename Table>
    static void ExpectLoaded(const Table& table, std::size_t count, std::size_t recordSize) {
        for (std::size_t k = 0; k < table.size(); ++k) {
            if (k >= count) {
                ASSERT_EQ(table[k], nullptr) << "slot " << k;
                continue;
            }
            // Guards the dereference below. An ASSERT leaves only this helper, so the calling test
            // carries on with its next check.
            ASSERT_NE(table[k], nullptr) << "slot " << k;
            for (std::size_t b = 0; b < recordSize; ++b) {
                // For slot 2 of 16-byte records, byte 3 is file offset 35, which holds 35 * 7 + 3
                // = 248.
                ASSERT_EQ((*table[k])[b], FixtureByte(k * recordSize + b)) << k << "/" << b;
            }
        }
    }

    HeadlessHost host;
};

TEST_F(Fonts, FileLengthsDecideHowManySlotsFill) {
    const struct {
        std::size_t asciiBytes, hangulBytes, asciiGlyphs, hangulGlyphs;
    } cases[] = {
        {1536, 11008, 96, 344},        // the expected files
        {0, 0, 0, 0},                  // empty: opened, nothing loaded, no error
        {16, 32 * 500, 1, 500},        // every Hangul slot
        {16 * 97, 32 * 501, 96, 500},  // longer than the tables: reading stops at the last slot
    };
    for (const auto& c : cases) {
        WriteFixture(AsciiFontFile, c.asciiBytes);
        WriteFixture(HangulFontFile, c.hangulBytes);
        // Starts from the other style, so the check for SolidStyle shows that loading set it.
        SetTextStyle(GradientStyle);
        // The tables are not cleared between cases: the empty files follow a full load, so they
        // pass only if LoadFonts drops the earlier glyphs.
        EXPECT_EQ(Load(), -1) << c.asciiBytes << " / " << c.hangulBytes;
        ExpectLoaded(AsciiGlyphs, c.asciiGlyphs, sizeof(AsciiGlyph));
        ExpectLoaded(HangulGlyphs, c.hangulGlyphs, sizeof(HangulGlyph));
        EXPECT_EQ(TextStyle, SolidStyle);
    }
    // Output is never cleared in the loop, so this one check covers all four cases.
    EXPECT_EQ(host.StandardOutput(), "");
}

// A short record still takes its slot: 17 ASCII bytes are one whole record and one begun, hence 2
// filled.
TEST_F(Fonts, ShortLastRecordStopsWithRunTimeError100) {
    const struct {
        std::size_t asciiBytes, hangulBytes, asciiGlyphs, hangulGlyphs;
    } cases[] = {
        {1536, 11009, 96, 345},  // the 345th record gets one byte
        {17, 11008, 2, 0},       // the ASCII file goes first
        {1536, 31, 96, 1},
    };
    for (const auto& c : cases) {
        host.ClearStandardOutput();
        WriteFixture(AsciiFontFile, c.asciiBytes);
        WriteFixture(HangulFontFile, c.hangulBytes);
        EXPECT_EQ(Load(), platform::ErrorFileRead) << c.asciiBytes << " / " << c.hangulBytes;
        // Matches the start only, since the address that follows is not fixed.
        EXPECT_EQ(host.StandardOutput().rfind("Runtime error 100 at ", 0), 0u)
            << host.StandardOutput();
        EXPECT_EQ(Filled(AsciiGlyphs), c.asciiGlyphs);
        EXPECT_EQ(Filled(HangulGlyphs), c.hangulGlyphs);
        // Every complete record before the short one is intact.
        for (std::size_t k = 0; k < c.asciiBytes / 16; ++k) {
            // The division rounds down, so with 17 bytes only slot 0 is compared. The last byte
            // shows the record was read to its end.
            EXPECT_EQ((*AsciiGlyphs[k])[15], FixtureByte(k * 16 + 15));
        }
    }
}

TEST_F(Fonts, MissingFilesEndWithTheirMessageAsciiFirst) {
    const struct {
        bool ascii, hangul;
        const char* output;
    } cases[] = {
        {false, false, "File not found : Ascii.Fnt"},
        {false, true, "File not found : Ascii.Fnt"},
        {true, false, "File not found : GHan10.Fnt"},
    };
    for (const auto& c : cases) {
        // Removes the files of the previous case; otherwise the third would find the Hangul file
        // the second wrote.
        SetUp();
        host.ClearStandardOutput();
        if (c.ascii) WriteFixture(AsciiFontFile, 1536);
        if (c.hangul) WriteFixture(HangulFontFile, 11008);
        EXPECT_EQ(Load(), FatalExitCode) << c.output;
        // Comparing the whole output also proves that, with both files missing, only the ASCII one
        // is reported.
        EXPECT_EQ(host.StandardOutput(), std::string(c.output) + "\r\n");
    }
}

TEST(GeneratedFonts, HaveTheExpectedLengths) {
    const std::filesystem::path dir = KUVO_RUN_DIR;
    // 96 records of 16 bytes; the Hangul file holds 344 of 32. A missing file makes file_size
    // throw, which fails the test too.
    EXPECT_EQ(std::filesystem::file_size(dir / AsciiFontFile), 1536u);
    EXPECT_EQ(std::filesystem::file_size(dir / HangulFontFile), 11008u);
    EXPECT_TRUE(std::filesystem::exists(dir / "FONTS-LICENSE"));
}

}  // namespace
