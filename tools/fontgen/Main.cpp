// SPDX-License-Identifier: GPL-2.0-or-later
// Builds the game's two font files from a 16 x 16 bitmap font (GNU Unifont by default):
//   Ascii.Fnt   96 glyphs of 8 x 16: a box for control bytes, then characters 32..126;
//   GHan10.Fnt  the 344 Hangul component glyphs of 16 x 16, fitted so that composing them
//               reproduces the font's precomposed syllables legibly, hand corrections last;
// plus FONTS-LICENSE (the terms of the fonts used travel with glyphs derived from them) and an
// overview picture. Prints how legible the composed syllables are.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "common/Png.h"
#include "common/Version.h"
#include "text/JohabLiteral.h"
#include "tools/fontgen/ComponentFit.h"
#include "tools/fontgen/FontPicture.h"
#include "tools/fontgen/Legibility.h"
#include "tools/fontgen/LegibleFit.h"
#include "tools/fontgen/SourceFont.h"
#include "tools/fontgen/Syllables.h"

namespace {

// CLI11 fills these in main, and an empty string means the option was not given. When Run gets
// them, ascii and asciiLicence are set in any case, since main falls back to font and licence.
// fill, fillLicence, overrides, picture and report may still be empty, and the code that uses them
// has to allow for that.
struct Options {
    std::string font;
    std::string licence;
    std::string fill;
    std::string fillLicence;
    std::string ascii;
    std::string asciiLicence;
    std::string overrides;
    std::string picture;
    std::string report;
    std::string outputDir;
};

// Drops the folders, so "/a/b/unifont.hex" gives "unifont.hex" and the licence file reads the same
// wherever the font lies.
std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A character goes to slot code - 31: the space (32) to slot 1 and '~' (126) to slot 95, which
// together with the box in slot 0 makes 96. A character that is absent or not 8 wide ends the
// build, so no slot is left blank by accident.
AsciiFont BuildAscii(const SourceFont& font) {
    AsciiFont ascii{};
    // Slot 0 stands for every control byte: an open box, so stray control codes are visible.
    ascii[0][2] = 0x7E;
    // 0x42 sets columns 1 and 6, the sides of the box; 0x7E in rows 2 and 13 sets columns 1 to 6
    // and closes it.
    for (std::size_t r = 3; r <= 12; ++r) ascii[0][r] = 0x42;
    ascii[0][13] = 0x7E;
    for (char32_t code = 32; code <= 126; ++code) {
        const auto glyph = font.Glyph(code);
        if (!glyph || glyph->width != 8) {
            throw std::runtime_error(FileName(font.Path()) + " lacks an 8x16 glyph for '" +
                                     std::string(1, static_cast<char>(code)) + "'");
        }
        // A narrow glyph keeps its pixels in the high byte of each 16-bit row, so row 0x1800
        // becomes the byte 0x18.
        for (std::size_t r = 0; r < 16; ++r)
            ascii[code - 31][r] = static_cast<std::uint8_t>(glyph->rows[r] >> 8);
    }
    return ascii;
}

// The syllables the fit needs: the game's own and those of KS X 1001. The rest are fitted when
// the font has them and left to the fit's shapes when it does not.
struct Sources {
    SyllableTargets targets;
    int filled = 0;  // syllables taken from the second font
};

// Asks the first font for each syllable, and the second only for a needed one the first cannot
// give. Needed syllables found in neither are collected, so that a single error names them all. A
// null fill means that no second font was given.
Sources ReadSyllables(const SourceFont& font, const SourceFont* fill,
                      const std::vector<bool>& needed) {
    Sources sources;
    std::string missing;
    int missingCount = 0;
    for (int s = 0; s < SyllableCount; ++s) {
        const auto si = static_cast<std::size_t>(s);
        auto glyph = font.Glyph(FirstSyllableCode + static_cast<char32_t>(s));
        // A glyph of another width counts as absent, since the components are 16 x 16. A syllable
        // nobody needs is not looked up in the second font; it is simply not marked present.
        if ((!glyph || glyph->width != 16) && needed[si] && fill != nullptr) {
            glyph = fill->Glyph(FirstSyllableCode + static_cast<char32_t>(s));
            // Adds 1 for a usable glyph and 0 otherwise. A count above 0 is what later brings the
            // second font into the licence file.
            sources.filled += glyph && glyph->width == 16;
        }
        if (glyph && glyph->width == 16) {
            sources.targets.glyphs[si] = glyph->rows;
            sources.targets.present[si] = true;
        } else if (needed[si]) {
            missing += " " + SyllableUtf8(s);
            ++missingCount;
        }
    }
    // Each entry in the list starts with its own space, so the message ends in ":" and then the
    // syllables. Two missing ones give "2 needed syllables missing from ...", one gives "1 needed
    // syllable missing from ...".
    if (missingCount > 0) {
        throw std::runtime_error(std::to_string(missingCount) + " needed syllable" +
                                 (missingCount == 1 ? "" : "s") + " missing from " +
                                 FileName(font.Path()) +
                                 (fill != nullptr ? " and " + FileName(fill->Path())
                                                  : " (--fill takes them from a second font)") +
                                 ":" + missing);
    }
    return sources;
}

// ReadInputFile reports a fault as text and success as an empty string; this turns a fault into
// the exception that main prints.
std::string ReadText(const std::string& path) {
    std::string text;
    if (std::string fault = files::ReadInputFile(path, files::MaxLicenceBytes, text);
        !fault.empty())
        throw std::runtime_error(fault);
    return text;
}

// Lays the glyphs end to end with no header: 96 x 16 = 1536 bytes of ASCII, which are returned,
// and 344 x 32 = 11008 bytes of Hangul. The Hangul bytes are appended to hangulBytes, so the
// caller must pass an empty string.
std::string FontFiles(const AsciiFont& ascii, const ComponentGlyphs& components,
                      std::string& hangulBytes) {
    std::string asciiBytes;
    for (const auto& glyph : ascii) asciiBytes.append(glyph.begin(), glyph.end());
    for (const Bitmap16& glyph : components) {
        for (const std::uint16_t row : glyph) {
            // The high byte goes first whatever the byte order of the machine that runs the tool:
            // row 0x8001 is written as 80 01.
            hangulBytes.push_back(static_cast<char>(row >> 8));    // columns 0..7
            hangulBytes.push_back(static_cast<char>(row & 0xFF));  // columns 8..15
        }
    }
    return asciiBytes;
}

// One entry per font actually used: what came from it, then its licence text.
std::string Licence(const Options& options, int filled) {
    struct Use {
        std::string font;
        std::string licence;
        std::string what;
    };
    std::vector<Use> uses;
    // A font that serves twice keeps one entry, with its purposes joined by "; ", so its licence
    // text appears once. Fonts are told apart by their path as given on the command line.
    const auto add = [&](const std::string& font, const std::string& licence,
                         const std::string& what) {
        for (Use& use : uses) {
            if (use.font == font) {
                use.what += "; " + what;
                return;
            }
        }
        uses.push_back({font, licence, what});
    };
    add(options.font, options.licence,
        "the Hangul syllables the component glyphs of GHan10.Fnt are fitted to");
    // Giving --fill is not enough to be listed: if no syllable came from the second font, no glyph
    // derives from it.
    if (filled > 0) {
        add(options.fill, options.fillLicence,
            std::to_string(filled) + " Hangul syllables the first font lacks");
    }
    // Without --ascii this path equals options.font, so the phrase joins the first entry instead
    // of opening another.
    add(options.ascii, options.asciiLicence, "the ASCII glyphs of Ascii.Fnt, copied");

    std::string text =
        "Ascii.Fnt and GHan10.Fnt are derived from the glyphs of the fonts below. The copyright\n"
        "and licence terms of each font follow and apply to the glyphs derived from it.\n\n";
    for (const Use& use : uses) text += "  " + FileName(use.font) + ": " + use.what + "\n";
    for (const Use& use : uses) {
        text += "\n======== " + FileName(use.font) + " ========\n\n" + ReadText(use.licence);
        // Keeps a blank line before the next heading, and a line break at the end of the file,
        // when a licence text does not end in one.
        if (!text.ends_with('\n')) text += '\n';
    }
    return text;
}

// WriteFontSet matches these by position with the ASCII bytes, the Hangul bytes and the licence
// text, so the order must stay. A file added here is also covered by RefuseOutputsThatAreInputs,
// but needs its own bytes in WriteFontSet.
std::vector<std::string> OutputFiles(const Options& options) {
    const std::filesystem::path outDir = options.outputDir;
    return {(outDir / "Ascii.Fnt").string(), (outDir / "GHan10.Fnt").string(),
            (outDir / "FONTS-LICENSE").string()};
}

// A font set must not replace one of the files it is made from.
void RefuseOutputsThatAreInputs(const Options& options) {
    // Run calls this before it opens anything, so a clash costs no time and touches no file.
    for (const std::string& output : OutputFiles(options)) {
        const std::string fault = files::OutputIsAnInput(
            output, {options.font, options.licence, options.fill, options.fillLicence,
                     options.ascii, options.asciiLicence, options.overrides});
        if (!fault.empty()) throw std::runtime_error(fault);
    }
}

// The fonts and their licence belong together: every input has been read (the licences before
// the fit) and every output is written to its temporary file before the first one replaces its
// target, so a failure leaves the old set whole.
void WriteFontSet(const Options& options, const std::string& asciiBytes,
                  const std::string& hangulBytes, const std::string& licence) {
    const std::filesystem::path outDir = options.outputDir;
    const std::vector<std::string> outputs = OutputFiles(options);
    std::error_code code;
    // A folder that already exists leaves `code` clear, so only a real failure reaches the throw.
    std::filesystem::create_directories(outDir, code);
    if (code) throw std::runtime_error(outDir.string() + ": " + code.message());
    files::FileSet set;
    // The pairs point at the byte strings instead of copying them; the caller owns the strings and
    // they outlive the loop.
    for (const auto& [path, bytes] :
         {std::pair{outputs[0], &asciiBytes}, std::pair{outputs[1], &hangulBytes},
          std::pair{outputs[2], &licence}}) {
        if (std::string fault = set.Add(path, *bytes); !fault.empty())
            throw std::runtime_error(fault);
    }
    if (std::string fault = set.CommitAll(); !fault.empty()) throw std::runtime_error(fault);
}

// Gives each game text in two forms: its Johab bytes, and the source fonts' own glyphs for the
// same characters as the reference to compare with.
std::vector<SampleLine> Samples(const SourceFont& ascii, const SyllableTargets& targets) {
    std::vector<SampleLine> samples;
    for (const std::string& line : GameTexts()) {
        SampleLine sample;
        johab::Convert(line, [&](char byte) { sample.johab.push_back(byte); });
        std::size_t at = 0;
        while (at < line.size()) {
            // NextCodePoint moves `at` past the character it returns; the loop has no other step.
            const char32_t code = johab::NextCodePoint(line, at);
            if (code >= johab::FirstSyllable) {
                // The width can be fixed at 16 because ReadSyllables accepts no other for a
                // syllable.
                UnifontGlyph glyph{targets.glyphs[code - FirstSyllableCode], 16};
                sample.reference.push_back(glyph);
            } else {
                // A character the ASCII font lacks becomes a blank 8 columns wide, so the
                // characters after it keep their places.
                const auto glyph = ascii.Glyph(code);
                sample.reference.push_back(glyph ? *glyph : UnifontGlyph{{}, 8});
            }
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

// Hand-drawn component glyphs, kept in the .hex form with the glyph number for the code.
FixedGlyphs ReadOverrides(const std::string& path) {
    FixedGlyphs fixed;
    if (path.empty()) return fixed;
    const UnifontHex overrides(path);
    // Scans far beyond the component numbers so that a glyph numbered too high is reported and not
    // passed over: with 344 components, 343 is the last number accepted and 344 ends the run.
    for (std::uint32_t g = 0; g < 0x10000; ++g) {
        const auto& glyph = overrides.Glyph(g);
        if (!glyph) continue;
        if (g >= HangulComponentCount || glyph->width != 16)
            throw std::runtime_error(path + ": no 16x16 component glyph " + std::to_string(g));
        fixed[g] = glyph->rows;
    }
    return fixed;
}

// Checks and reads the inputs, fits the components, writes the font set, and only then makes the
// picture and the figures. If one of these last two cannot be written, the run fails although the
// new fonts are already in place.
int Run(const Options& options) {
    RefuseOutputsThatAreInputs(options);
    const auto font = OpenSourceFont(options.font);
    const auto fill = options.fill.empty() ? nullptr : OpenSourceFont(options.fill);
    // Null when the ASCII glyphs come from --font as well; the reference below then points at the
    // font already open, which saves reading it twice.
    const auto asciiSource =
        options.ascii == options.font ? nullptr : OpenSourceFont(options.ascii);
    const SourceFont& asciiFont = asciiSource ? *asciiSource : *font;

    const std::vector<bool> ks = KsX1001Syllables();
    const std::vector<int> game = GameSyllables();
    // A copy, because ks must stay as it is: the fit and the figures take the KS X 1001 syllables
    // and the game's as separate groups.
    std::vector<bool> needed = ks;
    for (const int s : game) needed[static_cast<std::size_t>(s)] = true;

    const Sources sources = ReadSyllables(*font, fill.get(), needed);
    // Has to follow ReadSyllables, whose count decides whether the second font is named.
    const std::string licence = Licence(options, sources.filled);
    const AsciiFont ascii = BuildAscii(asciiFont);
    const SyllableTargets& targets = sources.targets;
    // The weights, costs and number of rounds stay at their defaults; only the hand-drawn glyphs
    // come from the command line.
    LegibleWeights plan;
    plan.fixed = ReadOverrides(options.overrides);
    const LegibleFit fit = FitForLegibility(targets, ks, game, plan);

    // Asks for a score for every syllable, not only the needed ones, so that `scores` can be
    // indexed by syllable number below.
    std::vector<bool> judged(SyllableCount, true);
    const std::vector<SyllableScore> scores = ScoreSyllables(fit.components, targets, judged);
    const LegibilityFigures figures = SumUp(scores, targets, ks, game);

    std::string hangulBytes;
    const std::string asciiBytes = FontFiles(ascii, fit.components, hangulBytes);
    WriteFontSet(options, asciiBytes, hangulBytes, licence);

    if (!options.picture.empty()) {
        const std::filesystem::path picture = options.picture;
        // A bare name such as "fonts.png" has no parent folder to create.
        if (picture.has_parent_path()) std::filesystem::create_directories(picture.parent_path());
        std::vector<WorstSyllable> worst;
        for (const int s : LeastLegible(scores, targets, ks, 20)) {
            const SyllableScore& score = scores[static_cast<std::size_t>(s)];
            // The agreement is scaled to per cent and cut, not rounded: 0.876 becomes 87.
            worst.push_back({s, static_cast<int>(100.0 * score.InkAgreement()), score.confused});
        }
        const std::string error = png::Write(
            options.picture, DrawFontPicture(fit.components, ascii, Samples(asciiFont, targets),
                                             targets, worst, FileName(options.font)));
        if (!error.empty()) throw std::runtime_error(error);
    }

    std::string text = DescribeFigures(figures, FileName(options.font));
    const std::string filled =
        sources.filled > 0
            ? std::to_string(sources.filled) + " syllables filled from " + FileName(options.fill)
            : std::string();
    if (!filled.empty()) text += "  " + filled + "\n";
    if (options.report.empty()) {
        // fputs takes the text as it stands, so a per cent sign in it is not read as a format, and
        // no line break is added.
        std::fputs(text.c_str(), stdout);
    } else {
        // The full list goes to the report; the build's log gets one line and where to look.
        const std::filesystem::path report = options.report;
        if (report.has_parent_path()) std::filesystem::create_directories(report.parent_path());
        if (const std::string wrong = files::WriteWholeFile(report.string(), text);
            !wrong.empty()) {
            // Uses the same prefix and exit code as main does for an exception.
            std::fprintf(stderr, "kuvo_fontgen: %s\n", wrong.c_str());
            return 1;
        }
        std::string line = SummariseFigures(figures, FileName(options.font));
        // Takes off the line break that ends the summary, so that the count of filled syllables
        // and the report's path can follow on the same line. The summary must not be empty here.
        line.pop_back();
        if (!filled.empty()) line += "; " + filled;
        std::printf("%s (in full: %s)\n", line.c_str(), options.report.c_str());
    }
    return 0;
}

}  // namespace

// Returns 0 on success and for --help and --version, 2 for a command line that does not parse, and
// 1 when the work itself fails.
int main(int argc, char** argv) {
    CLI::App app{"Builds Ascii.Fnt, GHan10.Fnt and FONTS-LICENSE from a 16 x 16 bitmap font.",
                 "kuvo_fontgen"};
    // CLI11 keeps references to these strings and writes to them during parse, so the object must
    // outlive that call.
    Options options;
    app.add_option("--font", options.font,
                   "the font whose Hangul syllables the components are fitted to (.hex, .bdf, "
                   ".pcf, .pcf.gz)")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--licence", options.licence, "the licence text of --font")
        ->required()
        ->check(CLI::ExistingFile);
    // A font other than --font comes with its licence, and the one needs the other.
    const auto fontWithLicence = [&app](const std::string& name, std::string& font,
                                        std::string& licence, const std::string& what) {
        auto* fontOption = app.add_option(name, font, what)->check(CLI::ExistingFile);
        auto* licenceOption =
            app.add_option(name + "-licence", licence, "the licence text of " + name)
                ->check(CLI::ExistingFile)
                ->needs(fontOption);
        // `needs` holds in one direction only. The call above refuses a licence without its font;
        // this one refuses a font without its licence, and can only be made once licenceOption
        // exists.
        fontOption->needs(licenceOption);
    };
    fontWithLicence("--fill", options.fill, options.fillLicence,
                    "a second font for needed syllables the first lacks");
    fontWithLicence("--ascii", options.ascii, options.asciiLicence,
                    "the font of the ASCII glyphs (default: --font)");
    app.add_option("--overrides", options.overrides,
                   "hand-corrected component glyphs in .hex form, applied after the fit")
        ->check(CLI::ExistingFile);
    app.add_option("--picture", options.picture, "where to write the overview picture (PNG)");
    app.add_option("--report", options.report,
                   "write the figures in full, with every confused syllable, to this file and "
                   "print them on one line");
    app.add_option("OUTPUT_DIR", options.outputDir, "the folder for the font files")->required();
    // The description in brackets is left out when GitDescription is empty, that is, when its
    // first character is the terminator.
    app.set_version_flag("--version",
                         std::string("kuvo_fontgen ") + kuvo::Version +
                             (*kuvo::GitDescription ? std::string(" (") + kuvo::GitDescription + ")"
                                                    : std::string()));
    // CLI11 throws help and version requests as kinds of ParseError, so their handlers must stand
    // before the general one; otherwise --help would print an error and return 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "kuvo_fontgen: %s\n%s", e.what(), app.help().c_str());
        return 2;
    }
    // Has to wait for the parse, since the default is another option's value. The equal paths are
    // what make Run open one font and Licence merge the two uses.
    if (options.ascii.empty()) {
        options.ascii = options.font;
        options.asciiLicence = options.licence;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kuvo_fontgen: %s\n", error.what());
        return 1;
    }
}
