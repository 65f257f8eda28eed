// SPDX-License-Identifier: GPL-2.0-or-later
// The game's song as a composer reads its score: a tune that does not go round in the same few
// bars, a tom that agrees with the chords, and outer voices free of parallel fifths and octaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tests/music/GameScore.h"

namespace {

using musictest::GameScore;

const std::vector<bgmc::Note>& NotesOf(const bgmc::Section& section, const std::string& voice) {
    static const std::vector<bgmc::Note> none;
    const auto found = section.notes.find(voice);
    return found == section.notes.end() ? none : found->second;
}

// A bar of one voice as its notes within it: (start in the bar, length, pitches).
using Bar = std::vector<std::tuple<int, int, std::vector<int>>>;

std::vector<Bar> BarsOf(const bgmc::Score& score, const bgmc::Section& section,
                        const std::string& voice) {
    const int barTicks = score.beatsPerBar * score.ticksPerBeat;
    std::vector<Bar> bars(static_cast<std::size_t>(section.lengthTicks / barTicks));
    for (const bgmc::Note& note : NotesOf(section, voice)) {
        if (note.pitches.empty()) continue;
        const auto bar = static_cast<std::size_t>(note.startTicks / barTicks);
        bars[bar].emplace_back(note.startTicks % barTicks, note.lengthTicks, note.pitches);
    }
    return bars;
}

TEST(KuvoScoreWriting, TheTunePlaysTwentyDifferentBarsAPass) {
    const bgmc::Score score = GameScore();
    std::set<Bar> heard;
    for (const std::string& name : score.order) {
        for (const Bar& bar : BarsOf(score, score.sections.at(name), "melody")) {
            if (!bar.empty()) heard.insert(bar);
        }
    }
    EXPECT_GE(heard.size(), 20u);
}

// The second verse is a variation, not a repeat: its tune and each part under it differ from
// the first verse's in at least half the bars.
TEST(KuvoScoreWriting, TheSecondVerseVariesTheFirst) {
    const bgmc::Score score = GameScore();
    const bgmc::Section& first = score.sections.at("verseA");
    const bgmc::Section& second = score.sections.at("verseB");
    ASSERT_EQ(first.lengthTicks, second.lengthTicks);
    for (const char* voice : {"melody", "pad", "pluck", "bass"}) {
        const auto a = BarsOf(score, first, voice);
        const auto b = BarsOf(score, second, voice);
        std::size_t changed = 0;
        for (std::size_t bar = 0; bar < a.size(); ++bar) changed += a[bar] != b[bar] ? 1 : 0;
        EXPECT_GE(2 * changed, a.size()) << voice << ": " << changed << " of " << a.size();
    }
}

// The pitches a voice sounds during [from, to) of a section.
std::vector<int> Sounding(const bgmc::Section& section, const std::string& voice, int from,
                          int to) {
    std::vector<int> pitches;
    for (const bgmc::Note& note : NotesOf(section, voice)) {
        if (note.startTicks < to && from < note.startTicks + note.lengthTicks) {
            pitches.insert(pitches.end(), note.pitches.begin(), note.pitches.end());
        }
    }
    return pitches;
}

// A tuned drum must sound a note of the chord: the tom's pitch is one the tuned voices play in
// the beat it is struck in.
TEST(KuvoScoreWriting, TheTomSoundsANoteOfTheChordItIsStruckOn) {
    const bgmc::Score score = GameScore();
    const int tom = score.drums[static_cast<int>(bgmc::Drum::Tom)].pitch;
    ASSERT_GE(tom, 0) << "the tom is tuned";
    for (const auto& [name, section] : score.sections) {
        for (const bgmc::Voice& drums : score.voices) {
            if (!drums.drums) continue;
            for (const bgmc::Note& note : NotesOf(section, drums.name)) {
                if ((note.drumMask & 1 << static_cast<int>(bgmc::Drum::Tom)) == 0) continue;
                const int beat = note.startTicks / score.ticksPerBeat * score.ticksPerBeat;
                std::set<int> classes;
                for (const bgmc::Voice& voice : score.voices) {
                    if (voice.drums) continue;
                    for (const int pitch :
                         Sounding(section, voice.name, beat, beat + score.ticksPerBeat)) {
                        classes.insert(pitch % 12);
                    }
                }
                EXPECT_TRUE(classes.contains(tom % 12))
                    << name << ", line " << note.line << ": the tom's " << tom
                    << " against the chord there";
            }
        }
    }
}

// The voice's highest or lowest pitch at the start of every beat of the pass, in order, with
// the first beats again at the end for the loop; nothing where the voice rests.
std::vector<std::optional<int>> OnBeats(const bgmc::Score& score, const std::string& voice,
                                        bool highest) {
    std::vector<std::optional<int>> beats;
    for (const std::string& name : score.order) {
        const bgmc::Section& section = score.sections.at(name);
        for (int at = 0; at < section.lengthTicks; at += score.ticksPerBeat) {
            const std::vector<int> pitches = Sounding(section, voice, at, at + 1);
            if (pitches.empty()) {
                beats.emplace_back();
            } else {
                beats.emplace_back(highest ? *std::max_element(pitches.begin(), pitches.end())
                                           : *std::min_element(pitches.begin(), pitches.end()));
            }
        }
    }
    beats.push_back(beats.front());
    return beats;
}

// Beats at which two voices move the same way from one perfect interval (`interval`, 0 for
// octaves and unisons, 7 for fifths) to the same again.
std::vector<std::size_t> Parallels(const std::vector<std::optional<int>>& upper,
                                   const std::vector<std::optional<int>>& lower, int interval) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i + 1 < upper.size(); ++i) {
        if (!upper[i] || !lower[i] || !upper[i + 1] || !lower[i + 1]) continue;
        const int up = *upper[i + 1] - *upper[i];
        const int down = *lower[i + 1] - *lower[i];
        const bool sameWay = (up > 0 && down > 0) || (up < 0 && down < 0);
        if (sameWay && (*upper[i] - *lower[i]) % 12 == interval &&
            (*upper[i + 1] - *lower[i + 1]) % 12 == interval) {
            found.push_back(i);
        }
    }
    return found;
}

TEST(KuvoScoreWriting, OuterVoicesAndThePadMoveWithoutParallelFifthsOrOctaves) {
    const bgmc::Score score = GameScore();
    const auto bass = OnBeats(score, "bass", false);
    const struct {
        const char* voice;
        bool highest;
    } uppers[] = {{"melody", true}, {"pad", true}, {"pad", false}};
    const int barBeats = score.beatsPerBar;
    for (const auto& upper : uppers) {
        const auto line = OnBeats(score, upper.voice, upper.highest);
        for (const int interval : {0, 7}) {
            for (const std::size_t beat : Parallels(line, bass, interval)) {
                ADD_FAILURE() << upper.voice << (upper.highest ? " (top)" : " (bottom)")
                              << " and bass: parallel " << (interval == 0 ? "octaves" : "fifths")
                              << " from beat " << beat % barBeats + 1 << " of bar "
                              << beat / barBeats + 1 << " of the pass";
            }
        }
    }
}

}  // namespace
