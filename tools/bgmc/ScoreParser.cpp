// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/ScoreParser.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <vector>

namespace bgmc {

namespace {

std::vector<std::string> Tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '#' && current.empty()) {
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

class Parser {
  public:
    explicit Parser(const std::string& text) : text_(text) {}

    Score Run() {
        std::istringstream in(text_);
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            const std::vector<std::string> tokens = Tokenize(line);
            if (!tokens.empty()) {
                Statement(tokens);
            }
        }
        if (section_ != nullptr) {
            Fail("section '" + section_->name + "' has no end");
        }
        if (score_.order.empty()) {
            Fail("no play line");
        }
        return score_;
    }

  private:
    [[noreturn]] void Fail(const std::string& message) const {
        throw ScoreError("line " + std::to_string(lineNumber_) + ": " + message);
    }

    int Number(const std::string& text, int low, int high) const {
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(text, &used);
        } catch (const std::exception&) {
            Fail("'" + text + "' is no number");
        }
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

    void Statement(const std::vector<std::string>& t) {
        const std::string& word = t[0];
        if (section_ != nullptr) {
            if (word == "end") {
                EndSection();
            } else {
                SectionLine(t);
            }
            return;
        }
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
            section_ = &score_.sections[t[1]];
            section_->name = t[1];
            cursors_.clear();
            lastLabel_.clear();
        } else if (word == "play") {
            for (std::size_t i = 1; i < t.size(); ++i) {
                if (score_.sections.count(t[i]) == 0) Fail("no section '" + t[i] + "'");
                score_.order.push_back(t[i]);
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
    }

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
        DrumPatch& drum = score_.drums[static_cast<int>(kind->second)];
        drum.defined = true;
        drum.patch.name = t[1];
        PatchSettings(t, 2, drum.patch);
        for (std::size_t i = 2; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            if (key == "pitch") {
                drum.pitch = ParsePitch(value);
                if (drum.pitch < 0) Fail("'" + value + "' is no pitch");
            }
        }
        patch_ = &drum.patch;
    }

    void OperatorLine(const std::vector<std::string>& t) {
        if (patch_ == nullptr) Fail("'" + t[0] + "' outside an instrument");
        Operator& op = t[0] == "mod" ? patch_->mod : patch_->car;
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
        Voice voice;
        voice.name = t[1];
        for (const Voice& v : score_.voices) {
            if (v.name == voice.name) Fail("voice '" + voice.name + "' twice");
        }
        for (std::size_t i = 2; i < t.size(); ++i) {
            const auto [key, value] = KeyValue(t[i]);
            if (key == "channel" || key == "channels") {
                std::istringstream list(value);
                std::string item;
                while (std::getline(list, item, ',')) {
                    voice.channels.push_back(Number(item, 0, 8));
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
        if (voice.drums != voice.channels.empty()) {
            Fail("a voice has channels or is the drums");
        }
        if (!voice.drums && voice.patch.empty())
            Fail("voice '" + voice.name + "' needs an instrument");
        score_.voices.push_back(voice);
    }

    const Voice* FindVoice(const std::string& name) const {
        for (const Voice& v : score_.voices) {
            if (v.name == name) return &v;
        }
        return nullptr;
    }

    // Ticks of a duration such as 4, 8., 8t.
    int Duration(const std::string& text) const {
        std::size_t i = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        if (i == 0) Fail("'" + text + "' is no duration");
        const int denominator = Number(text.substr(0, i), 1, 32);
        if ((denominator & (denominator - 1)) != 0) Fail("'" + text + "' is no duration");
        double ticks = 4.0 * score_.ticksPerBeat / denominator;
        if (i < text.size() && text[i] == 't') {
            ticks = ticks * 2 / 3;
            ++i;
        }
        double add = ticks / 2;
        for (; i < text.size() && text[i] == '.'; ++i) {
            ticks += add;
            add /= 2;
        }
        if (i != text.size()) Fail("'" + text + "' is no duration");
        if (ticks != std::floor(ticks)) Fail("'" + text + "' is not a whole number of ticks");
        return static_cast<int>(ticks);
    }

    struct Cursor {
        int ticks = 0;
        int barStart = 0;
        int lastLength = 0;
        int velocity = 100;
        std::string patchChange;
    };

    static int Velocity(const std::string& mark, const Parser& p) {
        static const std::map<std::string, int> names = {{"pp", 24}, {"p", 40},  {"mp", 60},
                                                         {"mf", 80}, {"f", 100}, {"ff", 127}};
        const auto named = names.find(mark);
        return named != names.end() ? named->second : p.Number(mark, 1, 127);
    }

    void BarCheck(Cursor& cursor) const {
        const int barTicks = score_.beatsPerBar * score_.ticksPerBeat;
        if (cursor.ticks - cursor.barStart != barTicks) {
            Fail("bar of " + std::to_string(cursor.ticks - cursor.barStart) + " ticks, not " +
                 std::to_string(barTicks));
        }
        cursor.barStart = cursor.ticks;
    }

    // Splits NOTE:DUR~ into its parts.
    int NoteLength(const std::string& token, std::string& head, bool& tied, Cursor& cursor) const {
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
            t.insert(t.begin(), lastLabel_ + ":");
        }
        const std::string name = lastLabel_;
        if (name == "tempo") {
            TempoLine(t);
            return;
        }
        const Voice* voice = FindVoice(name);
        if (voice == nullptr) Fail("no voice '" + name + "'");
        Cursor& cursor = cursors_[name];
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
                if (head != "r") {
                    if (voice->drums) {
                        note.drumMask = DrumMask(head);
                    } else {
                        note.pitches = Chord(head, *voice);
                    }
                    note.patchChange = cursor.patchChange;
                    cursor.patchChange.clear();
                }
                cursor.ticks += note.lengthTicks;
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
            mask |= 1 << static_cast<int>(drum->second);
        }
        return mask;
    }

    std::vector<int> Chord(const std::string& head, const Voice& voice) const {
        std::vector<int> pitches;
        std::istringstream parts(head);
        std::string part;
        while (std::getline(parts, part, '+')) {
            const int pitch = ParsePitch(part);
            if (pitch < 0) Fail("'" + part + "' is no pitch");
            pitches.push_back(pitch);
        }
        if (pitches.size() > voice.channels.size()) {
            Fail("voice '" + voice.name + "' has " + std::to_string(voice.channels.size()) +
                 " channel(s) for " + std::to_string(pitches.size()) + " notes");
        }
        return pitches;
    }

    void TempoLine(const std::vector<std::string>& t) {
        Cursor& cursor = cursors_["tempo"];
        for (std::size_t i = 1; i < t.size(); ++i) {
            const std::string& token = t[i];
            if (token == "|") {
                BarCheck(cursor);
            } else if (token[0] == '=') {
                section_->tempo.push_back(
                    {cursor.ticks, static_cast<double>(Number(token.substr(1), 20, 400))});
            } else {
                std::string head;
                bool tied = false;
                const int length = NoteLength(token, head, tied, cursor);
                if (head != "r") Fail("a tempo line holds =BPM and rests only");
                cursor.ticks += length;
            }
        }
    }

    void EndSection() {
        int length = -1;
        for (const auto& [name, cursor] : cursors_) {
            if (name == "tempo") continue;
            if (length >= 0 && cursor.ticks != length) {
                Fail("the voices of section '" + section_->name + "' differ in length");
            }
            length = cursor.ticks;
        }
        if (length <= 0) Fail("section '" + section_->name + "' is empty");
        if (cursors_.count("tempo") != 0 && cursors_["tempo"].ticks > length) {
            Fail("the tempo line of section '" + section_->name + "' is too long");
        }
        section_->lengthTicks = length;
        section_ = nullptr;
    }

    const std::string& text_;
    int lineNumber_ = 0;
    Score score_;
    Patch* patch_ = nullptr;
    Section* section_ = nullptr;
    std::map<std::string, Cursor> cursors_;
    std::string lastLabel_;
};

}  // namespace

int ParsePitch(const std::string& text) {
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
    if (i + 1 != text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    const int octave = text[i] - '0';
    return 12 * (octave + 1) + semitone;
}

Score ParseScore(const std::string& text) {
    return Parser(text).Run();
}

}  // namespace bgmc
