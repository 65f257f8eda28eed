// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/ScoreWriter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/bgmc/ScoreParser.h"

namespace bgmc {

namespace {

// Turns a Score back into text: song settings, instruments, drums and voices first, then the
// played sections, then the play order. WriteScore makes one Speller for the whole run and lends
// it to a new LineWriter for each voice or tempo line, so the table of sums is shared and only
// grows. VoiceLine and TempoLine walk their events in time order, turn the time between them into
// rests and hand each length to the LineWriter. That splits the length at bar lines and asks the
// Speller for durations. Bar position and last duration start afresh in each line.
constexpr int BarsPerLine = 4;

struct Duration {
    int ticks = 0;
    std::string text;  // "8", "16t", "4."
};

// Every duration the score language spells at this many ticks a beat, longest first.
std::vector<Duration> Durations(int ticksPerBeat) {
    std::vector<Duration> all;
    for (int denominator = 1; denominator <= 32; denominator *= 2) {
        for (const bool triplet : {false, true}) {
            double ticks = 4.0 * ticksPerBeat / denominator;
            if (triplet) ticks = ticks * 2 / 3;
            std::string text = std::to_string(denominator) + (triplet ? "t" : "");
            // Each dot adds half of what the one before it added: at 48 ticks a beat "4" is 48,
            // then 72, 84 and 90.
            double add = ticks / 2;
            for (int dots = 0; dots <= 3; ++dots) {
                // A length that is no whole number of ticks cannot be placed and is dropped: at 48
                // ticks a beat "16.." is 21, but "16..." would be 22.5.
                if (ticks == std::floor(ticks)) {
                    all.push_back({static_cast<int>(ticks), text});
                }
                ticks += add;
                add /= 2;
                text += '.';
            }
        }
    }
    // The stable sort leaves equal lengths in the order they were made and unique keeps the first,
    // so the plainer spelling wins: at 48 ticks a beat "4" and "4t." are both 48, and "4" stays.
    // Speller also relies on the order, taking front() as the longest.
    std::stable_sort(all.begin(), all.end(),
                     [](const Duration& a, const Duration& b) { return a.ticks > b.ticks; });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const Duration& a, const Duration& b) { return a.ticks == b.ticks; }),
              all.end());
    return all;
}

// Sums of durations, fewest first, found once for each length.
class Speller {
  public:
    // ticksPerBeat must be positive: each duration then has at least one tick, which Grow needs.
    explicit Speller(int ticksPerBeat) : durations_(Durations(ticksPerBeat)) {}

    // Asked before every bar of a long note: it must not spell the note out each time.
    bool CanSpell(int ticks) {
        if (ticks == 0) return true;
        // The same reduction as in Spell, so that the two agree on what can be spelled.
        ticks -= LongestRepeats(ticks) * durations_.front().ticks;
        Grow(ticks);
        return pieces_[static_cast<std::size_t>(ticks)] >= 0;
    }

    // The durations that add up to `ticks`, longest first; empty when none do.
    std::vector<const Duration*> Spell(int ticks) {
        // Long rests: the longest duration as often as needed, then the rest.
        const int repeats = LongestRepeats(ticks);
        // The pointers lead into durations_, which does not change after construction, so the
        // result must not outlive the Speller.
        std::vector<const Duration*> out(static_cast<std::size_t>(repeats), &durations_.front());
        ticks -= repeats * durations_.front().ticks;
        Grow(ticks);
        if (pieces_[static_cast<std::size_t>(ticks)] < 0) return {};
        // Each choice leaves a shorter length that has a sum itself, so the walk ends at 0. At 48
        // ticks a beat, 54 takes 48 and then 6.
        while (ticks > 0) {
            const Duration* d =
                &durations_[static_cast<std::size_t>(choice_[static_cast<std::size_t>(ticks)])];
            out.push_back(d);
            ticks -= d->ticks;
        }
        std::stable_sort(out.begin(), out.end(),
                         [](const Duration* a, const Duration* b) { return a->ticks > b->ticks; });
        return out;
    }

    // Null when no single duration has exactly this length, even if a sum would make it.
    const Duration* Single(int ticks) const {
        for (const Duration& d : durations_) {
            if (d.ticks == ticks) return &d;
        }
        return nullptr;
    }

  private:
    // How often a length takes the longest duration before the table of sums takes over: the
    // table only ever holds up to four of them.
    int LongestRepeats(int ticks) const {
        const int longest = durations_.front().ticks;
        // Rounded up, so that more than three and at most four times the longest remain. With a
        // longest of 360, 1500 ticks give one repeat and leave 1140, while 1440 give none.
        return ticks > 4 * longest ? (ticks - 4 * longest + longest - 1) / longest : 0;
    }

    // Extends both tables up to `ticks`, shortest length first. As a duration is never 0 ticks,
    // the entry for what remains after it is already filled in. Lengths found earlier are not
    // worked out again.
    void Grow(int ticks) {
        for (auto n = static_cast<int>(pieces_.size()); n <= ticks; ++n) {
            // Length 0 needs no durations and is where every sum ends; other lengths count as
            // impossible until a duration fits.
            int best = n == 0 ? 0 : -1;
            int choice = -1;
            for (std::size_t i = 0; i < durations_.size(); ++i) {
                const int rest = n - durations_[i].ticks;
                if (rest < 0 || pieces_[static_cast<std::size_t>(rest)] < 0) continue;
                // Strictly fewer, so that of two equally short sums the one with the longer first
                // duration stays: at 48 ticks a beat, 54 is 48+6 and not 45+9.
                if (best < 0 || pieces_[static_cast<std::size_t>(rest)] + 1 < best) {
                    best = pieces_[static_cast<std::size_t>(rest)] + 1;
                    choice = static_cast<int>(i);
                }
            }
            pieces_.push_back(best);
            choice_.push_back(choice);
        }
    }

    std::vector<Duration> durations_;
    std::vector<int> pieces_;  // fewest durations for each length; -1: none
    // Index in durations_ of the first duration to take for each length; -1 for length 0 and for
    // lengths with no sum.
    std::vector<int> choice_;
};

// A drum's enum value is its bit number in the mask. The names come in the table's order, so bass
// and hi-hat give "bd+hh"; a mask of 0 gives an empty string.
std::string DrumText(int mask) {
    static const std::pair<Drum, const char*> names[DrumCount] = {{Drum::Bass, "bd"},
                                                                  {Drum::Snare, "sd"},
                                                                  {Drum::Tom, "tt"},
                                                                  {Drum::Cymbal, "cy"},
                                                                  {Drum::HiHat, "hh"}};
    std::string text;
    for (const auto& [drum, name] : names) {
        if ((mask & 1 << static_cast<int>(drum)) == 0) continue;
        if (!text.empty()) text += '+';
        text += name;
    }
    return text;
}

// One voice's line of a section (or the tempo line): the tokens, with bar checks while every
// bar line falls between two durations.
class LineWriter {
  public:
    // The bar length must not be 0, since positions are taken modulo it. Later lines are indented
    // by the label's width, which keeps the tokens in one column.
    LineWriter(const Score& score, Speller& speller, const std::string& label)
        : speller_(speller), barTicks_(score.beatsPerBar * score.ticksPerBeat) {
        text_ = "  " + label + ":";
        indent_ = std::string(text_.size(), ' ');
    }

    // Takes no time: loudness, instrument and tempo marks pass through here without moving now_,
    // which only Note advances.
    void Token(const std::string& token) { line_ += " " + token; }

    // `head` for `ticks`: tied pieces for a sounding note, a hit and rests for drums.
    void Span(const std::string& head, int ticks, bool tie) {
        bool first = true;
        while (ticks > 0) {
            int piece = ticks;
            // From 1 to a whole bar. In bars of 144 ticks, position 240 leaves 48; on a bar line
            // the full 144 remain, so a note of one bar is not split.
            const int toBar = barTicks_ - now_ % barTicks_;
            if (checks_ && ticks > toBar) {
                // Both sides need a sum, or a later round would throw for a note that can be
                // spelled whole. At 48 ticks a beat, 96 ticks starting 96 into a bar of 144 become
                // 48 and 48: "C4:4~ | C4".
                if (speller_.CanSpell(toBar) && speller_.CanSpell(ticks - toBar)) {
                    piece = toBar;
                } else {
                    checks_ = false;  // no bar check can follow
                }
            }
            const auto durations = speller_.Spell(piece);
            if (durations.empty()) {
                throw ScoreError("a length of " + std::to_string(piece) +
                                 " ticks is no sum of durations");
            }
            for (std::size_t i = 0; i < durations.size(); ++i) {
                // Last of the whole length, not just of this bar: a tie has to reach over the bar
                // line to what is still to come.
                const bool last = i + 1 == durations.size() && piece == ticks;
                // A drum would strike again if its name were repeated, so the later pieces of a
                // hit are rests. A tied note repeats its pitches.
                const std::string& h = first || tie ? head : std::string("r");
                Note(h, durations[i]->ticks, durations[i]->text, tie && !last);
                first = false;
            }
            ticks -= piece;
        }
    }

    // A drum hit keeps its whole length in one duration where it can, as the score had it.
    void Hit(const std::string& head, int ticks) {
        const Duration* single = speller_.Single(ticks);
        const int toBar = barTicks_ - now_ % barTicks_;
        // One duration will do if it ends by the bar line, or anywhere once bar checks are off.
        // Otherwise Span writes the hit and fills up with rests.
        if (single != nullptr && (!checks_ || ticks <= toBar)) {
            Note(head, ticks, single->text, false);
        } else {
            Span(head, ticks, false);
        }
    }

    // Call it once, after the last token: the pending tokens are appended but not cleared.
    std::string Finish() {
        text_ += line_;
        while (!text_.empty() && text_.back() == ' ') text_.pop_back();
        return text_ + "\n";
    }

  private:
    void Note(const std::string& head, int ticks, const std::string& duration, bool tied) {
        std::string token = head;
        // The parser repeats a voice's last duration, so an unchanged length is left out, and
        // rests count as well: "C4:4 r D4". lastTicks_ starts at -1, so the first note spells its
        // length.
        if (ticks != lastTicks_) token += ":" + duration;
        if (tied) token += "~";
        Token(token);
        lastTicks_ = ticks;
        now_ += ticks;
        // While checks_ holds, Span and Hit let no duration run across a bar line, so each bar's
        // end is met exactly here.
        if (checks_ && now_ % barTicks_ == 0) {
            Token("|");
            if (++bars_ % BarsPerLine == 0) {
                text_ += line_ + "\n" + indent_;
                line_.clear();
            }
        }
    }

    Speller& speller_;
    int barTicks_;
    std::string text_;
    std::string indent_;
    std::string line_;
    int now_ = 0;
    int lastTicks_ = -1;
    int bars_ = 0;
    // Once false it stays so to the end of the line, and neither bar checks nor line breaks are
    // written any more.
    bool checks_ = true;
};

void WriteOperator(std::ostream& out, const char* label, const Operator& o) {
    out << "  " << label << " am=" << o.am << " vib=" << o.vib << " sustain=" << o.sustain
        << " ksr=" << o.ksr << " mult=" << o.mult << " ksl=" << o.ksl << " tl=" << o.tl
        << " ar=" << o.ar << " dr=" << o.dr << " sl=" << o.sl << " rr=" << o.rr << " ws=" << o.ws
        << "\n";
}

void WriteHeader(std::ostream& out, const Score& score) {
    // The tempo is written in whole beats a minute: 84.5 becomes 85.
    out << "song title=\"" << score.title << "\" bpm=" << std::lround(score.bpm)
        << " ticks-per-beat=" << score.ticksPerBeat << " beats-per-bar=" << score.beatsPerBar
        << " rhythm=" << (score.rhythm ? "on" : "off") << " depth=" << score.depth << "\n\n";
    for (const auto& [name, patch] : score.patches) {
        out << "instrument " << name << " feedback=" << patch.feedback
            << " additive=" << patch.additive << "\n";
        WriteOperator(out, "mod", patch.mod);
        WriteOperator(out, "car", patch.car);
    }
    static const std::pair<Drum, const char*> drums[DrumCount] = {{Drum::Bass, "bass"},
                                                                  {Drum::Snare, "snare"},
                                                                  {Drum::Tom, "tom"},
                                                                  {Drum::Cymbal, "cymbal"},
                                                                  {Drum::HiHat, "hihat"}};
    for (const auto& [drum, name] : drums) {
        const DrumPatch& d = score.drums[static_cast<int>(drum)];
        if (!d.defined) continue;
        out << "drum " << name;
        // A negative pitch means that none is set, and the key is left out.
        if (d.pitch >= 0) out << " pitch=" << PitchName(d.pitch);
        out << " feedback=" << d.patch.feedback << " additive=" << d.patch.additive << "\n";
        // The bass drum writes both operators; the others write only their patch's car, under the
        // label "op".
        if (drum == Drum::Bass) WriteOperator(out, "mod", d.patch.mod);
        WriteOperator(out, drum == Drum::Bass ? "car" : "op", d.patch.car);
    }
    out << "\n";
    for (const Voice& v : score.voices) {
        out << "voice " << v.name;
        if (v.drums) {
            out << " drums";
        } else {
            out << (v.channels.size() == 1 ? " channel=" : " channels=");
            for (std::size_t i = 0; i < v.channels.size(); ++i) {
                out << (i == 0 ? "" : ",") << v.channels[i];
            }
            out << " instrument=" << v.patch;
        }
        out << " gap=" << v.gapTicks << "\n";
    }
}

std::string VoiceLine(const Score& score, Speller& speller, const Section& section,
                      const Voice& voice) {
    LineWriter line(score, speller, voice.name);
    const auto found = section.notes.find(voice.name);
    int now = 0;
    int velocity = 100;  // each section starts from the default loudness
    if (found != section.notes.end()) {
        for (const Note& note : found->second) {
            if (note.pitches.empty() && note.drumMask == 0) continue;  // the gaps make the rests
            // Notes carry start times but the text has only lengths, so a gap is spelled out:
            // after a note ending at 24, one starting at 48 gets a rest of 24 ticks.
            if (note.startTicks > now) line.Span("r", note.startTicks - now, false);
            // Written only when the loudness changes, and ahead of the note because it holds for
            // the notes that follow.
            if (note.velocity != velocity) line.Token("!" + std::to_string(note.velocity));
            velocity = note.velocity;
            if (!note.patchChange.empty()) line.Token("@" + note.patchChange);
            if (voice.drums) {
                line.Hit(DrumText(note.drumMask), note.lengthTicks);
            } else {
                std::string head;
                for (const int p : note.pitches) head += (head.empty() ? "" : "+") + PitchName(p);
                line.Span(head, note.lengthTicks, true);
            }
            now = note.startTicks + note.lengthTicks;
        }
    }
    // Fills the voice up to the section's length; a voice with no notes here becomes rests
    // throughout.
    if (section.lengthTicks > now) line.Span("r", section.lengthTicks - now, false);
    return line.Finish();
}

// The rests between marks carry the time. At 48 ticks a beat and 3 beats a bar, marks of 84 at
// tick 0 and 80 at tick 144 give "=84 r:2. | =80". Nothing is written after the last mark.
std::string TempoLine(const Score& score, Speller& speller, const Section& section) {
    LineWriter line(score, speller, "tempo");
    int now = 0;
    for (const TempoMark& mark : section.tempo) {
        if (mark.startTicks > now) line.Span("r", mark.startTicks - now, false);
        now = mark.startTicks;
        line.Token("=" + std::to_string(std::lround(mark.bpm)));
    }
    return line.Finish();
}

}  // namespace

std::string WriteScore(const Score& score, const std::string& comment) {
    std::ostringstream out;
    std::istringstream lines(comment);
    for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
    if (!comment.empty()) out << "\n";
    WriteHeader(out, score);
    Speller speller(score.ticksPerBeat);
    std::vector<std::string> written;
    for (const std::string& name : score.order) {
        // A section played several times is written once, where it first comes up, while the play
        // line names it each time.
        if (std::find(written.begin(), written.end(), name) != written.end()) continue;
        written.push_back(name);
        // Throws std::out_of_range if the order names a section that the score does not hold.
        const Section& section = score.sections.at(name);
        out << "\nsection " << name << "\n";
        if (!section.tempo.empty()) out << TempoLine(score, speller, section);
        for (const Voice& voice : score.voices) out << VoiceLine(score, speller, section, voice);
        out << "end\n";
    }
    out << "\nplay";
    for (const std::string& name : score.order) out << " " << name;
    out << "\n";
    return out.str();
}

}  // namespace bgmc
