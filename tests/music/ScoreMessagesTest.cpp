// SPDX-License-Identifier: GPL-2.0-or-later
// What the score compiler says about a mistake: the line, the voice, and the mistake itself, not
// a later one that it happens to cause. And the warnings for what compiles but will not sound as
// written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/ScoreParser.h"

namespace {

// Line 1 is the song line; the voices are on lines 4 and 5.
const char* const Header =
    "song title=\"Test\" bpm=100 ticks-per-beat=12 beats-per-bar=3 rhythm=on\n"  // 1
    "instrument piano\n"                                                         // 2
    "  car tl=0\n"                                                               // 3
    "voice lead channel=0 instrument=piano\n"                                    // 4
    "voice drums drums\n"                                                        // 5
    "drum bass\n"                                                                // 6
    "  car tl=0\n";                                                              // 7

struct BadScore {
    const char* name;
    // False when the mistake sits in the song line or in a setting of it. The body is then a
    // complete score and its lines count from 1.
    bool withHeader;
    const char* body;  // line 8 onwards when it follows the header
    const char* says;  // the whole message, line and voice included
    // Part of a follow-on error that must not appear in the message. An empty string means there
    // is nothing to rule out.
    const char* saysNot;
};

class ScoreMessage : public testing::TestWithParam<BadScore> {};

TEST_P(ScoreMessage, NamesTheLineTheVoiceAndTheMistake) {
    const BadScore& c = GetParam();
    const std::string text = std::string(c.withHeader ? Header : "") + c.body;
    try {
        // Some mistakes may come to light while parsing and others while arranging, so both calls
        // stand inside the try and either may throw.
        bgmc::Arrange(bgmc::ParseScore(text));
        FAIL() << "no error";
    } catch (const bgmc::ScoreError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // The guard is needed because find("") returns 0 and not npos, so the check would fail for
        // each row that leaves saysNot empty.
        if (*c.saysNot != '\0') {
            EXPECT_EQ(message.find(c.saysNot), std::string::npos) << message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ScoreCompiler, ScoreMessage,
    testing::Values(
        BadScore{"MissingEndBeforeTheNextSection", true,
                 "section a\n lead: C4:2.\n drums: bd:2.\nsection b\n lead: C4:2.\nend\nplay a b\n",
                 "line 11: section 'a' (from line 8) has no 'end' before this 'section'",
                 "unknown drum"},
        BadScore{"MissingEndBeforePlay", true, "section a\n lead: C4:2.\nplay a\n",
                 "line 10: section 'a' (from line 8) has no 'end' before this 'play'", "no pitch"},
        BadScore{"MissingEndAtTheEnd", true, "section a\n lead: C4:2.\n",
                 "line 9: section 'a' (from line 8) has no 'end'", ""},
        BadScore{"UnclosedTitleQuote", false,
                 "song title=\"Test bpm=100 ticks-per-beat=12 beats-per-bar=3\n"
                 "instrument piano\nvoice lead channel=0 instrument=piano\n"
                 "section a\n lead: C4:2. |\nend\nplay a\n",
                 "line 1: the quote in column 12 is not closed on its line", "bar of"},
        BadScore{"UnevenVoices", true,
                 "section verseA\n lead: C4:2. | D4:2. |\n drums: bd:2. |\nend\nplay verseA\n",
                 "line 11: the voices of section 'verseA' differ in length: voice 'drums' (last "
                 "notes on line 10) lasts 1 bar, voice 'lead' 2 bars",
                 ""},
        BadScore{"ChannelTakenTwice", true,
                 "voice second channel=0 instrument=piano\nsection a\n lead: C4:2.\nend\nplay a\n",
                 "line 8: channel 0 is taken by voice 'lead' (line 4)", ""},
        BadScore{"ChannelTwiceInOneVoice", true,
                 "voice pad channels=1,1 instrument=piano\nsection a\n lead: C4:2.\nend\nplay a\n",
                 "line 8: channel 1 twice", ""},
        BadScore{"MissingDrumPatch", true,
                 "section a\n lead: C4:2.\n drums: bd:4 bd\n   sd:4\nend\nplay a\n",
                 "line 11: voice 'drums': 'sd' has no 'drum snare' patch", ""},
        BadScore{"DrumsWithoutRhythmMode", false,
                 "song bpm=100 ticks-per-beat=12\ninstrument piano\nvoice drums drums\n"
                 "section a\n drums: r:4\nend\nplay a\n",
                 "line 3: voice 'drums' plays drums: they need rhythm=on", ""},
        BadScore{"ChannelOfTheDrums", true,
                 "voice high channel=7 instrument=piano\nsection a\n lead: C4:2.\nend\nplay a\n",
                 "line 8: voice 'high': channel 7 plays drums in rhythm mode", ""},
        BadScore{"ShortBar", true, "section a\n lead: C4:2. | C4:4 D4 |\nend\nplay a\n",
                 "line 9: voice 'lead': bar 2 of section 'a': bar of 24 ticks, not 36", ""},
        BadScore{"NoPitch", true, "section a\n lead: C4:4 X4 C4\nend\nplay a\n",
                 "line 9: voice 'lead': 'X4' is no pitch", ""},
        BadScore{"UnknownDrum", true,
                 "section a\n lead: C4:2.\n drums: bd:4 kick bd\nend\nplay a\n",
                 "line 10: voice 'drums': unknown drum 'kick'", ""},
        BadScore{"NoDuration", true, "section a\n lead: C4 D4:4\nend\nplay a\n",
                 "line 9: voice 'lead': 'C4' needs a duration", ""},
        BadScore{"UnknownVoice", true, "section a\n bass: C2:2.\nend\nplay a\n",
                 "line 9: no voice 'bass'", ""},
        BadScore{"TempoLineHoldsNotes", true,
                 "section a\n lead: C4:2.\n tempo: =90 C4:2.\nend\nplay a\n",
                 "line 10: tempo line: a tempo line holds =BPM and rests only", ""},
        BadScore{"EndOutsideASection", true, "end\n", "line 8: 'end' outside a section", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A score that compiles, with the warnings it must give.
struct Warned {
    const char* name;
    const char* body;
    // The complete list in order, compared text by text. An empty list demands that the compiler
    // stays silent.
    std::vector<std::string> warnings;
};

class ScoreWarning : public testing::TestWithParam<Warned> {};

TEST_P(ScoreWarning, CompilesAndSaysWhatWillNotSoundAsWritten) {
    const Warned& c = GetParam();
    std::vector<std::string> warnings;
    // There is no try here: a ScoreError would leave the test body and make the test fail, which
    // is right for scores that must compile.
    bgmc::Arrange(bgmc::ParseScore(std::string(Header) + c.body, &warnings));
    EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    ScoreCompiler, ScoreWarning,
    testing::Values(
        Warned{"PitchAboveTheChip",
               "section a\n lead: G9:4 F#8 G8\nend\nplay a\n",
               {"line 9: voice 'lead': warning: G9 lies above the chip's highest note F#8: it "
                "plays at 6208 Hz instead of 12544",
                "line 9: voice 'lead': warning: G8 lies above the chip's highest note F#8: it "
                "plays at 6208 Hz instead of 6272"}},
        Warned{"TieBetweenPitches",
               "section a\n lead: E4:4~ F4 G4~\n G4\nend\nplay a\n",
               {"line 9: voice 'lead': warning: E4 (line 9) is tied to F4: a tie joins equal "
                "pitches; this one slides without a new attack"}},
        Warned{"TieAcrossSections",
               "section a\n lead: C4:2.~\nend\nsection b\n lead: D4:2.\nend\nplay a b a\n",
               {"line 12: voice 'lead': warning: C4 (line 9) is tied to D4: a tie joins equal "
                "pitches; this one slides without a new attack"}},
        Warned{"NothingToSay", "section a\n lead: C4:4~ C4 r\n drums: bd:2.\nend\nplay a\n", {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
