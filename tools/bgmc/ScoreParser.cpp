// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/ScoreParser.h"

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/Opl.h"

namespace bgmc {

namespace {

// The words of a line; a quoted text is one word. `openQuote` receives the column of a quote
// that the line leaves open, else 0.
std::vector<std::string> Tokenize(const std::string& line, std::size_t& openQuote) {
    // Words end at white space outside quotes. The quote characters themselves are dropped, so
    // title="Two Words" becomes the single word title=Two Words. Empty words are not stored, which
    // lets later code read token[0] without asking.
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    openQuote = 0;
    // Columns count from 1, so that 0 in openQuote can mean that no quote is open.
    for (std::size_t column = 1; column <= line.size(); ++column) {
        const char c = line[column - 1];
        if (c == '"') {
            quoted = !quoted;
            // A closing quote sets this back to 0, so after the loop it holds the column of the
            // quote still open, if there is one.
            openQuote = quoted ? column : 0;
        } else if (!quoted && c == '#' && current.empty()) {
            // A '#' starts a comment only at the beginning of a word. Within a word it belongs to
            // the text, or else the sharp in F#4:8 would cut the line short.
            break;
        } else if (!quoted && std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty()) {
                tokens.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        tokens.push_back(current);
    }
    return tokens;
}

// The statements that stand outside sections: met inside one, they mean its 'end' is missing.
bool IsTopStatement(const std::string& word) {
    static const std::set<std::string> words = {"song", "instrument", "drum",    "mod", "car",
                                                "op",   "voice",      "section", "play"};
    return words.count(word) != 0;
}

// Reads the text once, line by line. While section_ is null a line is a top-level statement; once
// it is set, lines are notes or tempo marks until 'end'. Names must be declared above the line
// that uses them, whereas rules that depend on the whole song wait for the checks at the end of
// Run. The first error throws a ScoreError, so a score is returned complete or not at all.
class Parser {
  public:
    // The text is held by reference and must outlive the parser. A null `warnings` means that
    // warnings are discarded.
    Parser(const std::string& text, std::vector<std::string>* warnings)
        : text_(text), warnings_(warnings) {}

    // Meant for one call per parser: the line counter and the score carry on from wherever they
    // stand.
    Score Run() {
        std::istringstream in(text_);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            std::size_t openQuote = 0;
            const std::vector<std::string> tokens = Tokenize(line, openQuote);
            // Checked before the line is interpreted, since an open quote has swallowed the rest
            // of the line into one word.
            if (openQuote != 0) {
                Fail("the quote in column " + std::to_string(openQuote) +
                     " is not closed on its line");
            }
            if (!tokens.empty()) {
                Statement(tokens);
            }
            // An error on a later line must not carry the name of this line's voice.
            voice_.clear();
        }
        // Without this, text that stops inside a section would leave that section with its length
        // still 0.
        if (section_ != nullptr) {
            Fail("section '" + section_->name + "' (from line " + std::to_string(sectionLine_) +
                 ") has no 'end'");
        }
        if (score_.order.empty()) {
            Fail("no play line");
        }
        // These wait for the last line because a song, drum or play line may stand below the
        // voices and sections it affects.
        CheckVoices();
        CheckDrumPatches();
        WarnOfSlurs();
        return score_;
    }

  private:
    // Names the line and, within a voice's notes, the voice.
    std::string Where(int line, const std::string& voice) const {
        std::string where = "line " + std::to_string(line) + ": ";
        if (voice == "tempo") return where + "tempo line: ";
        return voice.empty() ? where : where + "voice '" + voice + "': ";
    }

    // Blames the line being read. Checks that run after the last line use FailAt with a stored
    // line number instead.
    [[noreturn]] void Fail(const std::string& message) const {
        FailAt(lineNumber_, voice_, message);
    }
    [[noreturn]] void FailAt(int line, const std::string& voice, const std::string& message) const {
        throw ScoreError(Where(line, voice) + message);
    }

    void WarnAt(int line, const std::string& voice, const std::string& message) {
        const std::string text = Where(line, voice) + "warning: " + message;
        // The whole message, line number included, is the key. A section that is played several
        // times therefore gives each of its warnings once.
        if (warnings_ != nullptr && warned_.insert(text).second) warnings_->push_back(text);
    }

    // Ticks are ints: a sum past their range is refused on the line that makes it.
    int AddTicks(int ticks, int more, const std::string& what) const {
        int sum = 0;
        // The builtin reports overflow through its return value; a plain int addition would be
        // undefined behaviour as soon as it overflowed.
        if (__builtin_add_overflow(ticks, more, &sum))
            Fail(what + " runs past 2,147,483,647 ticks, more than a song can count");
        return sum;
    }

    // Both bounds are inclusive. An empty text, as from a key without '=', makes stoi throw and is
    // refused like any other word that is no number.
    int Number(const std::string& text, int low, int high) const {
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            Fail("'" + text + "' is no number");
        }
        // stoi stops at the first character it cannot use, so 12x would pass as 12 if the count of
        // characters used were not compared.
        if (used != text.size() || value < low || value > high) {
            Fail("'" + text + "' is not a number from " + std::to_string(low) + " to " +
                 std::to_string(high));
        }
        return value;
    }

    // Splits key=value; the key alone gives an empty value.
    static std::pair<std::string, std::string> KeyValue(const std::string& token) {
        const auto eq = token.find('=');
        if (eq == std::string::npos) {
            return {token, ""};
        }
        return {token.substr(0, eq), token.substr(eq + 1)};
    }

    // Relies on Run to pass at least one word. The open section is looked at first, because the
    // same word is read differently inside and outside one.
    void Statement(const std::vector<std::string>& t) {
        const std::string& word = t[0];
        if (section_ != nullptr) {
            if (word == "end") {
                EndSection();
            } else if (IsTopStatement(word)) {
                Fail("section '" + section_->name + "' (from line " + std::to_string(sectionLine_) +
                     ") has no 'end' before this '" + word + "'");
            } else {
                SectionLine(t);
            }
            return;
        }
        if (word == "end") Fail("'end' outside a section");
        if (word == "song") {
            SongLine(t);
        } else if (word == "instrument") {
            InstrumentLine(t);
        } else if (word == "drum") {
            DrumLine(t);
        } else if (word == "mod" || word == "car" || word == "op") {
            OperatorLine(t);
        } else if (word == "voice") {
            VoiceLine(t);
        } else if (word == "section") {
            if (t.size() != 2) Fail("section NAME");
            if (score_.sections.count(t[1]) != 0) Fail("section '" + t[1] + "' twice");
            // The pointer stays valid while other sections are added, because a std::map does not
            // move its elements.
            section_ = &score_.sections[t[1]];
            section_->name = t[1];
            sectionLine_ = lineNumber_;
            // Each section starts anew: its voices begin at tick 0, at the default velocity and
            // with no remembered duration, and its first line needs a label.
            cursors_.clear();
            lastLabel_.clear();
        } else if (word == "play") {
            // Several play lines add up to one order. A section found here is already closed,
            // since 'play' is refused inside one, so its lengthTicks is final.
            for (std::size_t i = 1; i < t.size(); ++i) {
                if (score_.sections.count(t[i]) == 0) Fail("no section '" + t[i] + "'");
                // The running total covers all play lines. Sections that fit one by one can still
                // overflow when strung together.
                passTicks_ = AddTicks(passTicks_, score_.sections[t[i]].lengthTicks,
                                      "the pass, with section '" + t[i] + "' played again,");
                score_.order.push_back(t[i]);
                // Pushed together with order so that the same index fits both lists.
                score_.orderLines.push_back(lineNumber_);
            }
        } else {
            Fail("unknown statement '" + word + "'");
        }
    }

    void SongLine(const std::vector<std::string>& t) {
        for (std::size_t i = 1; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            if (key == "title") {
                score_.title = value;
            } else if (key == "bpm") {
                score_.bpm = Number(value, 20, 400);
            } else if (key == "ticks-per-beat") {
                score_.ticksPerBeat = Number(value, 1, 960);
            } else if (key == "beats-per-bar") {
                score_.beatsPerBar = Number(value, 1, 16);
            } else if (key == "rhythm") {
                score_.rhythm = value == "on";
            } else if (key == "depth") {
                score_.depth = Number(value, 0, 3);
            } else {
                Fail("unknown song setting '" + key + "'");
            }
        }
        // Tried after the loop because bpm and ticks-per-beat may come in either order and are
        // judged together. The result is not needed here; a ScoreError is thrown again with the
        // line number in front.
        try {
            BaseTempo(score_.bpm, score_.ticksPerBeat);
        } catch (const ScoreError& e) {
            Fail(e.what());
        }
    }

    // Shared by instruments and drums; `from` skips the keyword and the name. A pitch setting is
    // passed over because DrumLine reads it in a loop of its own.
    void PatchSettings(const std::vector<std::string>& t, std::size_t from, Patch& patch) {
        for (std::size_t i = from; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            if (key == "feedback") {
                patch.feedback = Number(value, 0, 7);
            } else if (key == "additive") {
                patch.additive = Number(value, 0, 1);
            } else if (key != "pitch") {
                Fail("unknown instrument setting '" + key + "'");
            }
        }
    }

    void InstrumentLine(const std::vector<std::string>& t) {
        if (t.size() < 2) Fail("instrument NAME ...");
        if (score_.patches.count(t[1]) != 0) Fail("instrument '" + t[1] + "' twice");
        Patch& patch = score_.patches[t[1]];
        patch.name = t[1];
        PatchSettings(t, 2, patch);
        // The operator lines that follow fill this patch until another instrument or drum line
        // takes over. The pointer holds because map elements do not move.
        patch_ = &patch;
    }

    void DrumLine(const std::vector<std::string>& t) {
        if (t.size() < 2) Fail("drum KIND ...");
        static const std::map<std::string, Drum> kinds = {{"bass", Drum::Bass},
                                                          {"snare", Drum::Snare},
                                                          {"tom", Drum::Tom},
                                                          {"cymbal", Drum::Cymbal},
                                                          {"hihat", Drum::HiHat}};
        const auto kind = kinds.find(t[1]);
        if (kind == kinds.end()) Fail("unknown drum '" + t[1] + "'");
        // The slot is chosen by the enum's value, so the table of drums and the bits of a drum
        // mask share one numbering.
        DrumPatch& drum = score_.drums[static_cast<int>(kind->second)];
        drum.defined = true;
        drum.patch.name = t[1];
        PatchSettings(t, 2, drum.patch);
        for (std::size_t i = 2; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            if (key == "pitch") {
                drum.pitch = ParsePitch(value);
                // ParsePitch answers -1 for text it cannot read, which in DrumPatch would mean
                // that the channel keeps its pitch.
                if (drum.pitch < 0) Fail("'" + value + "' is no pitch");
                WarnOfRange(drum.pitch);
            }
        }
        patch_ = &drum.patch;
    }

    // Both 'car' and 'op' write the carrier: 'op' suits the drums that have a single operator,
    // which DrumPatch keeps as `car`.
    void OperatorLine(const std::vector<std::string>& t) {
        if (patch_ == nullptr) Fail("'" + t[0] + "' outside an instrument");
        Operator& op = t[0] == "mod" ? patch_->mod : patch_->car;
        // Maps each key to its field and its highest value. It is built anew on each call, not
        // static, because the pointers lead into the operator of this very line.
        const std::map<std::string, std::pair<int*, int>> fields = {
            {"am", {&op.am, 1}},   {"vib", {&op.vib, 1}},    {"sustain", {&op.sustain, 1}},
            {"ksr", {&op.ksr, 1}}, {"mult", {&op.mult, 15}}, {"ksl", {&op.ksl, 3}},
            {"tl", {&op.tl, 63}},  {"ar", {&op.ar, 15}},     {"dr", {&op.dr, 15}},
            {"sl", {&op.sl, 15}},  {"rr", {&op.rr, 15}},     {"ws", {&op.ws, 3}}};
        for (std::size_t i = 1; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            const auto field = fields.find(key);
            if (field == fields.end()) Fail("unknown operator setting '" + key + "'");
            *field->second.first = Number(value, 0, field->second.second);
        }
    }

    void VoiceLine(const std::vector<std::string>& t) {
        if (t.size() < 2) Fail("voice NAME ...");
        // Filled apart from the score and added at the end, so the search for taken channels sees
        // earlier voices only. That is why the voice's own list gets a separate check for
        // duplicates.
        Voice voice;
        voice.name = t[1];
        voice.line = lineNumber_;
        for (const Voice& v : score_.voices) {
            if (v.name == voice.name) Fail("voice '" + voice.name + "' twice");
        }
        for (std::size_t i = 2; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            if (key == "channel" || key == "channels") {
                std::istringstream list(value);
                std::string item;
                while (std::getline(list, item, ',')) {
                    // Whether channels 6 to 8 are free depends on rhythm mode, which CheckVoices
                    // looks at once the whole score is read.
                    const int channel = Number(item, 0, 8);
                    for (const Voice& v : score_.voices) {
                        for (const int c : v.channels) {
                            if (c == channel) {
                                Fail("channel " + item + " is taken by voice '" + v.name +
                                     "' (line " + std::to_string(v.line) + ")");
                            }
                        }
                    }
                    for (const int c : voice.channels) {
                        if (c == channel) Fail("channel " + item + " twice");
                    }
                    voice.channels.push_back(channel);
                }
            } else if (key == "instrument") {
                if (score_.patches.count(value) == 0) Fail("no instrument '" + value + "'");
                voice.patch = value;
            } else if (key == "gap") {
                voice.gapTicks = Number(value, 0, 960);
            } else if (key == "drums") {
                voice.drums = true;
            } else {
                Fail("unknown voice setting '" + key + "'");
            }
        }
        // Equal values are the two valid cases: drums without channels, or channels without drums.
        // Having both, or neither, is refused.
        if (voice.drums != voice.channels.empty()) {
            Fail("a voice has channels or is the drums");
        }
        if (!voice.drums && voice.patch.empty())
            Fail("voice '" + voice.name + "' needs an instrument");
        score_.voices.push_back(voice);
    }

    // The pointer leads into a vector and holds until another voice is added. Within a section
    // that cannot happen, as voice lines are refused there.
    const Voice* FindVoice(const std::string& name) const {
        for (const Voice& v : score_.voices) {
            if (v.name == name) return &v;
        }
        return nullptr;
    }

    // Ticks of a duration such as 4, 8., 8t.
    int Duration(const std::string& text) const {
        // The order is fixed: digits, then an optional 't', then dots. So 8t. is read, but 8.t
        // leaves characters over and fails.
        std::size_t i = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == 0) Fail("'" + text + "' is no duration");
        const int denominator = Number(text.substr(0, i), 1, 32);
        // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4 and
        // is refused.
        if ((denominator & (denominator - 1)) != 0) Fail("'" + text + "' is no duration");
        // A whole note is four beats. At 48 ticks a beat, 8 gives 24 ticks and 8t gives 16.
        // Floating point keeps the fractions, so that the last check can refuse them instead of
        // rounding them away.
        double ticks = 4.0 * score_.ticksPerBeat / denominator;
        if (i < text.size() && text[i] == 't') {
            ticks = ticks * 2 / 3;
            ++i;
        }
        // Each dot adds half of what the one before added: at 48 ticks a beat, 4.. is 48 + 24 + 12
        // = 84.
        double add = ticks / 2;
        for (; i < text.size() && text[i] == '.'; ++i) {
            ticks += add;
            add /= 2;
        }
        if (i != text.size()) Fail("'" + text + "' is no duration");
        // At 48 ticks a beat, 32.. would be 6 + 3 + 1.5 = 10.5 ticks. Since fractions are refused,
        // a duration that passes is at least 1 tick.
        if (ticks != std::floor(ticks)) Fail("'" + text + "' is not a whole number of ticks");
        return static_cast<int>(ticks);
    }

    // How far one voice, or the tempo line, has got in the open section. It outlives the line, so
    // a voice may be continued further down, even after lines of other voices.
    struct Cursor {
        int ticks = 0;
        int barStart = 0;
        int bar = 1;  // counted from the section's start
        int lastLine = 0;
        // Used again by notes that name no duration; 0 means none has been given yet, which no
        // real duration can be.
        int lastLength = 0;
        int velocity = 100;
        // Set by '@' and held back until the next note that sounds.
        std::string patchChange;
    };

    // Takes a dynamic name or a number from 1 to 127. The parser is passed in for Number, which
    // reports errors with the current line.
    static int Velocity(const std::string& mark, const Parser& p) {
        static const std::map<std::string, int> names = {{"pp", 24}, {"p", 40},  {"mp", 60},
                                                         {"mf", 80}, {"f", 100}, {"ff", 127}};
        const auto named = names.find(mark);
        return named != names.end() ? named->second : p.Number(mark, 1, 127);
    }

    void BarCheck(Cursor& cursor) const {
        // With 4 beats of 48 ticks, exactly 192 ticks must lie between two bar lines. Bar lines
        // are optional, but once one is written, all the ticks since the last one count as a
        // single bar.
        const int barTicks = score_.beatsPerBar * score_.ticksPerBeat;
        if (cursor.ticks - cursor.barStart != barTicks) {
            Fail("bar " + std::to_string(cursor.bar) + " of section '" + section_->name +
                 "': bar of " + std::to_string(cursor.ticks - cursor.barStart) + " ticks, not " +
                 std::to_string(barTicks));
        }
        cursor.barStart = cursor.ticks;
        ++cursor.bar;
    }

    // Splits NOTE:DUR~ into its parts.
    int NoteLength(const std::string& token, std::string& head, bool& tied, Cursor& cursor) const {
        // For C4:8~ the tie mark goes first, then the colon parts head C4 from duration 8. A bare
        // C4 takes the length of the voice's previous note or rest in this section.
        std::string body = token;
        tied = !body.empty() && body.back() == '~';
        if (tied) body.pop_back();
        const auto colon = body.find(':');
        head = body.substr(0, colon);
        if (colon != std::string::npos) {
            cursor.lastLength = Duration(body.substr(colon + 1));
        }
        if (cursor.lastLength == 0) Fail("'" + token + "' needs a duration");
        return cursor.lastLength;
    }

    // "VOICE: notes", or more notes for the voice of the line before.
    void SectionLine(std::vector<std::string> t) {
        const std::string& label = t[0];
        if (label.size() >= 2 && label.back() == ':') {
            lastLabel_ = label.substr(0, label.size() - 1);
        } else if (lastLabel_.empty()) {
            Fail("expected 'VOICE:' or 'end'");
        } else {
            // With the label restored, the notes start at index 1 in both cases. The insertion
            // invalidates the reference `label`, so the name is taken from lastLabel_ below.
            t.insert(t.begin(), lastLabel_ + ":");
        }
        const std::string name = lastLabel_;
        // From here on, errors and warnings on this line name the voice.
        voice_ = name;
        // This label always means the tempo line; it is tested before the voices are searched.
        if (name == "tempo") {
            TempoLine(t);
            return;
        }
        const Voice* voice = FindVoice(name);
        if (voice == nullptr) {
            // The message names the voice itself, so the prefix is taken away again.
            voice_.clear();
            Fail("no voice '" + name + "'");
        }
        // The first mention creates the cursor at tick 0. From then on the voice takes part in
        // EndSection's comparison, even if its line holds no notes.
        Cursor& cursor = cursors_[name];
        cursor.lastLine = lineNumber_;
        std::vector<Note>& notes = section_->notes[name];
        for (std::size_t i = 1; i < t.size(); ++i) {
            const std::string& token = t[i];
            if (token == "|") {
                BarCheck(cursor);
            } else if (token[0] == '!') {
                cursor.velocity = Velocity(token.substr(1), *this);
            } else if (token[0] == '@') {
                if (voice->drums || score_.patches.count(token.substr(1)) == 0) {
                    Fail("no instrument '" + token.substr(1) + "' for this voice");
                }
                cursor.patchChange = token.substr(1);
            } else {
                Note note;
                note.line = lineNumber_;
                std::string head;
                note.lengthTicks = NoteLength(token, head, note.tiedToNext, cursor);
                note.startTicks = cursor.ticks;
                note.velocity = cursor.velocity;
                // A rest takes up time but leaves a pending instrument change alone: in '@lead r:4
                // C4:4' the change goes with C4.
                if (head != "r") {
                    if (voice->drums) {
                        note.drumMask = DrumMask(head);
                    } else {
                        note.pitches = Chord(head, *voice);
                    }
                    note.patchChange = cursor.patchChange;
                    cursor.patchChange.clear();
                }
                cursor.ticks = AddTicks(cursor.ticks, note.lengthTicks, "the voice");
                // Notes are stored in the order written, so their start ticks rise through the
                // list.
                notes.push_back(note);
            }
        }
    }

    int DrumMask(const std::string& head) const {
        static const std::map<std::string, Drum> names = {{"bd", Drum::Bass},
                                                          {"sd", Drum::Snare},
                                                          {"tt", Drum::Tom},
                                                          {"cy", Drum::Cymbal},
                                                          {"hh", Drum::HiHat}};
        int mask = 0;
        std::istringstream parts(head);
        std::string part;
        while (std::getline(parts, part, '+')) {
            const auto drum = names.find(part);
            if (drum == names.end()) Fail("unknown drum '" + part + "'");
            // bd+hh gives 1 << 4 | 1 << 0 = 17. Naming a drum twice sets the same bit again and
            // changes nothing.
            mask |= 1 << static_cast<int>(drum->second);
        }
        return mask;
    }

    void WarnOfRange(int pitch) {
        // Such a pitch is kept, with a warning. G8, for example, is reported as 6208 Hz instead of
        // 6272, because FNumberFor falls back to the top F-number.
        if (!ChipPlays(pitch)) {
            WarnAt(lineNumber_, voice_,
                   PitchName(pitch) + " lies above the chip's highest note F#8: it plays at " +
                       std::to_string(std::lround(FrequencyOf(FNumberFor(pitch)))) +
                       " Hz instead of " + std::to_string(std::lround(PitchHz(pitch))));
        }
    }

    std::vector<int> Chord(const std::string& head, const Voice& voice) {
        std::vector<int> pitches;
        std::istringstream parts(head);
        std::string part;
        while (std::getline(parts, part, '+')) {
            const int pitch = ParsePitch(part);
            if (pitch < 0) Fail("'" + part + "' is no pitch");
            WarnOfRange(pitch);
            pitches.push_back(pitch);
        }
        // Each note of a chord needs a channel of its own; a chord with fewer notes than the voice
        // has channels is fine.
        if (pitches.size() > voice.channels.size()) {
            Fail("voice '" + voice.name + "' has " + std::to_string(voice.channels.size()) +
                 " channel(s) for " + std::to_string(pitches.size()) + " notes");
        }
        return pitches;
    }

    void TempoLine(const std::vector<std::string>& t) {
        // The tempo line has its own cursor beside those of the voices, so bar lines and
        // remembered durations work the same way here.
        Cursor& cursor = cursors_["tempo"];
        for (std::size_t i = 1; i < t.size(); ++i) {
            const std::string& token = t[i];
            if (token == "|") {
                BarCheck(cursor);
            } else if (token[0] == '=') {
                const int bpm = Number(token.substr(1), 20, 400);
                try {
                    // Called for its error alone; the result is dropped. A tempo that is refused
                    // is thus reported on the line that asks for it.
                    TempoItem(bpm, score_.ticksPerBeat, BaseTempo(score_.bpm, score_.ticksPerBeat));
                } catch (const ScoreError& e) {
                    Fail(e.what());
                }
                // Takes no time itself; the rests move the marks apart. With 4 beats of 48 ticks,
                // '=120 r:1 =100 r:1' puts marks at ticks 0 and 192.
                section_->tempo.push_back({cursor.ticks, static_cast<double>(bpm)});
            } else {
                std::string head;
                bool tied = false;
                const int length = NoteLength(token, head, tied, cursor);
                if (head != "r") Fail("a tempo line holds =BPM and rests only");
                cursor.ticks = AddTicks(cursor.ticks, length, "the tempo line");
            }
        }
    }

    // "2 bars 1 beat" for a length in ticks, with the ticks left over.
    std::string Measure(int ticks) const {
        const int beat = score_.ticksPerBeat;
        const int bar = beat * score_.beatsPerBar;
        std::string text;
        auto add = [&text](int count, const char* unit) {
            if (count == 0) return;
            if (!text.empty()) text += ' ';
            text += std::to_string(count) + ' ' + unit + (count == 1 ? "" : "s");
        };
        // With 4 beats of 48 ticks, 450 ticks are 2 bars (384), 1 beat (48) and 18 ticks. Parts
        // that are zero are left out.
        add(ticks / bar, "bar");
        add(ticks % bar / beat, "beat");
        add(ticks % beat, "tick");
        return text.empty() ? "nothing" : text;
    }

    void EndSection() {
        // Starts below zero so that even a voice of 0 ticks becomes the longest. If the section
        // has no voice at all, it stays -1 and is refused as empty below.
        int length = -1;
        std::string longest;
        for (const auto& [name, cursor] : cursors_) {
            if (name != "tempo" && cursor.ticks > length) {
                length = cursor.ticks;
                longest = name;
            }
        }
        // Voices the section never mentions have no cursor and are not compared. Those it does
        // mention must all end on the same tick, or they would drift apart when sections follow
        // each other.
        for (const auto& [name, cursor] : cursors_) {
            if (name == "tempo" || cursor.ticks == length) continue;
            Fail("the voices of section '" + section_->name + "' differ in length: voice '" + name +
                 "' (last notes on line " + std::to_string(cursor.lastLine) + ") lasts " +
                 Measure(cursor.ticks) + ", voice '" + longest + "' " + Measure(length));
        }
        if (length <= 0) Fail("section '" + section_->name + "' is empty");
        // The tempo line may end early, but a mark past the section's end would fall into the next
        // one.
        if (cursors_.count("tempo") != 0 && cursors_["tempo"].ticks > length) {
            Fail("the tempo line of section '" + section_->name + "' is too long");
        }
        section_->lengthTicks = length;
        // Returns Statement to the top level. The cursors stay until the next section clears them.
        section_ = nullptr;
    }

    // After the last line: what the arrangement needs of the voices as a whole.
    void CheckVoices() const {
        for (const Voice& voice : score_.voices) {
            if (voice.drums && !score_.rhythm) {
                // The voice is passed as empty because the message already names it, and the line
                // is the voice's own, not the last one read.
                FailAt(voice.line, "",
                       "voice '" + voice.name + "' plays drums: they need rhythm=on");
            }
            for (const int c : voice.channels) {
                if (score_.rhythm && c >= 6) {
                    FailAt(voice.line, "",
                           "voice '" + voice.name + "': channel " + std::to_string(c) +
                               " plays drums in rhythm mode (channels 0 to 5 are free)");
                }
            }
        }
    }

    void CheckDrumPatches() const {
        // Both tables follow the order of the Drum enum, since d is the bit number in the mask as
        // well as the index of the patch.
        static const char* const hits[DrumCount] = {"hh", "cy", "tt", "sd", "bd"};
        static const char* const kinds[DrumCount] = {"hihat", "cymbal", "tom", "snare", "bass"};
        // Goes through all sections, whether or not a play line names them. Notes of melodic
        // voices have an empty mask and pass.
        for (const auto& [sectionName, section] : score_.sections) {
            for (const auto& [voice, notes] : section.notes) {
                for (const Note& note : notes) {
                    for (int d = 0; d < DrumCount; ++d) {
                        if ((note.drumMask & 1 << d) != 0 && !score_.drums[d].defined) {
                            FailAt(note.line, voice,
                                   std::string("'") + hits[d] + "' has no 'drum " + kinds[d] +
                                       "' patch");
                        }
                    }
                }
            }
        }
    }

    // A tie carries a note on without a new attack; between different pitches it slides, which
    // is seldom what the score means.
    void WarnOfSlurs() {
        for (const Voice& voice : score_.voices) {
            if (voice.drums) continue;
            const Note* tied = nullptr;
            // Follows the order of play, not of the text, so a tie from the last note of one
            // section into the first of the next is compared too.
            for (const std::string& name : score_.order) {
                const auto notes = score_.sections.at(name).notes.find(voice.name);
                if (notes == score_.sections.at(name).notes.end()) continue;
                for (const Note& note : notes->second) {
                    if (tied != nullptr) {
                        // Chords are compared place by place: C4+E4~ before C4+F4 warns of E4
                        // alone. A rest has no pitches, so nothing is compared.
                        for (std::size_t i = 0; i < note.pitches.size(); ++i) {
                            if (i < tied->pitches.size() && tied->pitches[i] != note.pitches[i]) {
                                WarnAt(note.line, voice.name,
                                       PitchName(tied->pitches[i]) + " (line " +
                                           std::to_string(tied->line) + ") is tied to " +
                                           PitchName(note.pitches[i]) +
                                           ": a tie joins equal pitches; this one slides "
                                           "without a new attack");
                            }
                        }
                    }
                    // The pointer stays good across sections because the score no longer changes
                    // at this stage.
                    tied = note.tiedToNext ? &note : nullptr;
                }
            }
        }
    }

    const std::string& text_;
    std::vector<std::string>* warnings_ = nullptr;
    std::set<std::string> warned_;
    // Counts from 1, as editors do; raised before a line is read.
    int lineNumber_ = 0;
    int sectionLine_ = 0;
    // Length of everything the play lines have named so far, kept to catch an overflow.
    int passTicks_ = 0;
    std::string voice_;  // whose notes the line holds
    Score score_;
    // The patch that operator lines write to; null until the first instrument or drum line.
    Patch* patch_ = nullptr;
    // The open section, or null at the top level.
    Section* section_ = nullptr;
    std::map<std::string, Cursor> cursors_;
    std::string lastLabel_;
};

}  // namespace

// Reads a letter in either case, an optional # or b, and a single octave digit; anything else
// gives -1. Valid results start at 11 (Cb0), so a negative value always means an error.
int ParsePitch(const std::string& text) {
    // Semitones above C. The octave number changes at C, which is why A and B have the highest
    // values.
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2) return -1;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'G') return -1;
    int semitone = steps[letter - 'A'];
    std::size_t i = 1;
    if (text[i] == '#') {
        ++semitone;
        ++i;
    } else if (text[i] == 'b') {
        --semitone;
        ++i;
    }
    // Exactly one digit must remain. For C# without an octave, i is already at the end, and the
    // length test fails before text[i] is read.
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    const int octave = text[i] - '0';
    // C4 is 12 * 5 + 0 = 60 and A4 is 69. An accidental may cross the octave: Cb4 is 59, the same
    // note as B3.
    return 12 * (octave + 1) + semitone;
}

// Expects a note number of 0 or more. Spells with sharps only, so Bb3, which is 58, comes back as
// A#3.
std::string PitchName(int midiNote) {
    static const char* const names[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                          "F#", "G",  "G#", "A",  "A#", "B"};
    return names[midiNote % 12] + std::to_string(midiNote / 12 - 1);
}

// Throws ScoreError at the first error. Warnings found before that have already been added to the
// caller's list.
Score ParseScore(const std::string& text, std::vector<std::string>* warnings) {
    return Parser(text, warnings).Run();
}

}  // namespace bgmc
