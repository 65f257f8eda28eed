// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/MidiImport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "tools/bgmc/GmPatches.h"
#include "tools/bgmc/Opl.h"
#include "tools/bgmc/ScoreParser.h"

namespace bgmc {

namespace {

// Turns the notes of a MIDI song into a score for the nine channels of an OPL2, or for six and the
// drums. Drums are collected first, since having any decides how many channels the melody gets;
// each melodic note then goes to a channel in order of its start, cutting an older note short when
// none is free. Length, tempo marks and voices follow from what was placed, in that order. What
// was changed or left out on the way is counted in the report, which Lines puts into words.
constexpr int ImportGapTicks = ImportGridTicks / 2;  // the breath before a note struck again
constexpr int LongestDrumHitTicks = ImportTicksPerBeat / 4;
constexpr int MinBpm = 20;
constexpr int MaxBpm = 400;

// A melodic note on the import's grid, its key already within the chip's range. It lasts at least
// one grid step.
struct Placed {
    int start = 0;
    int end = 0;
    int key = 60;
    int velocity = 100;
    int family = 0;
};

// What one chip channel plays: notes in order of start that never overlap, so only the last can
// still be sounding. The MIDI channel and family are those of the last note placed, -1 before the
// first.
struct ChipChannel {
    std::vector<Placed> notes;
    int midiChannel = -1;
    int family = -1;
};

// All drums struck on one grid step: a bit for each Drum value, and the loudest velocity among
// them.
struct Hit {
    int mask = 0;
    int velocity = 0;
};

// Good for one Run, since the members pile up results. It holds references to the song, the
// options and the report, which must outlive it.
class Importer {
  public:
    Importer(const MidiSong& song, const ImportOptions& options, ImportReport& report)
        : song_(song), options_(options), report_(report) {}

    Score Run() {
        score_.title = Title();
        score_.ticksPerBeat = ImportTicksPerBeat;
        score_.beatsPerBar = song_.beatsPerBar;
        report_.pitchBends = song_.pitchBends;
        report_.controllers = song_.controllers;
        report_.aftertouch = song_.aftertouch;
        CollectDrums();
        score_.rhythm = !hits_.empty();
        // Rhythm mode takes three of the nine channels for the drums. The vector must keep this
        // size while notes are placed, as ChannelFor hands out references into it.
        channels_.resize(score_.rhythm ? 6 : 9);
        for (const MidiNote& note : song_.notes) {
            if (note.channel != MidiPercussionChannel) Place(note);
        }
        // Needs all notes and hits in place; Tempo then drops the changes that lie past this
        // length, and Build writes both into the section.
        length_ = Length();
        Tempo();
        Build();
        return score_;
    }

  private:
    // A song of more than 2^24 ticks (69,905 beats, about ten hours at 120 bpm) is refused:
    // the score written of it grows with its length, a bar a token at the least, and every sum
    // of ticks below stays far inside the int range.
    int Quantize(int pulses) const {
        constexpr double Latest = 1 << 24;
        const double ticks = static_cast<double>(pulses) * ImportTicksPerBeat / song_.ppqn;
        // With 240 ticks a beat and a grid of 20, pulse 100 at 96 pulses a beat is tick 250, or
        // 12.5 steps, which rounds to 13 and so to tick 260. CountTrack must round the same way
        // for its count to match.
        const double steps = std::round(ticks / ImportGridTicks);
        if (!(steps * ImportGridTicks <= Latest)) {
            throw ScoreError("pulse " + std::to_string(pulses) + " lies " +
                             std::to_string(static_cast<long long>(steps) * ImportGridTicks) +
                             " ticks into the song, past the " +
                             std::to_string(static_cast<long long>(Latest)) +
                             " (69,905 beats) an imported song may last");
        }
        return static_cast<int>(steps) * ImportGridTicks;
    }

    // The header keeps 25 characters; the score's quotes cannot hold a quote.
    std::string Title() const {
        std::string title;
        for (const char c : song_.title) {
            // Counts the characters kept, not those read, so dropped ones take no room.
            if (title.size() == 25) break;
            if (c >= ' ' && c <= '~') title += c == '"' ? '\'' : c;
        }
        return title;
    }

    // Gathers hits in a map keyed by tick, which leaves hits_ sorted with one entry a step, as
    // Length and BuildDrums need. With the rhythm option off it stays empty, and the melody gets
    // all nine channels.
    void CollectDrums() {
        std::map<int, Hit> hits;
        for (const MidiNote& note : song_.notes) {
            if (note.channel != MidiPercussionChannel) continue;
            if (!options_.rhythm) {
                ++report_.percussionWithoutDrums;
                continue;
            }
            const std::optional<Drum> drum = GmDrum(note.key);
            if (!drum) {
                ++report_.unmappedDrums;
                ++report_.unmappedKeys[note.key];
                continue;
            }
            Hit& hit = hits[Quantize(note.startPulses)];
            hit.mask |= 1 << static_cast<int>(*drum);
            // The drums of a step become a single note with a single velocity, so the loudest
            // wins.
            hit.velocity = std::max(hit.velocity, note.velocity);
            ++report_.drumHits;
        }
        hits_.assign(hits.begin(), hits.end());
    }

    // Moves a key by octaves into what the chip plays (and the score can spell).
    int InRange(int key) {
        const int asked = key;
        while (key < 12) key += 12;
        while (!ChipPlays(key)) key -= 12;
        // Key 5 goes up to 17, and a key too high comes down an octave at a time. A note counts
        // once, however many octaves it moved.
        if (key != asked) ++report_.transposed;
        return key;
    }

    // Relies on the notes coming in order of their start: ChannelFor looks only at the last note
    // of each channel.
    void Place(const MidiNote& note) {
        ++report_.notes;
        Placed placed;
        placed.start = Quantize(note.startPulses);
        // A note whose end rounds to its start would have no length, so it gets one step.
        placed.end = std::max(Quantize(note.endPulses), placed.start + ImportGridTicks);
        placed.key = InRange(note.key);
        placed.velocity = note.velocity;
        placed.family = GmFamily(note.program);
        ChipChannel& channel = ChannelFor(note, placed);
        channel.notes.push_back(placed);
        // Kept so that ChannelFor can give the next note of the same part the same channel.
        channel.midiChannel = note.channel;
        channel.family = placed.family;
    }

    // A free channel, the one that played the same part if it can; else the oldest note's.
    ChipChannel& ChannelFor(const MidiNote& note, const Placed& placed) {
        ChipChannel* best = nullptr;
        auto freeSince = [](const ChipChannel& c) {
            // A channel not used yet counts as free the longest.
            return c.notes.empty() ? -1 : c.notes.back().end;
        };
        for (ChipChannel& c : channels_) {
            // A note may start on the very tick where the last one ends.
            if (freeSince(c) > placed.start) continue;
            const bool samePart = c.midiChannel == note.channel && c.family == placed.family;
            const bool bestSamePart = best != nullptr && best->midiChannel == note.channel &&
                                      best->family == placed.family;
            // The same part comes first; between equals, the channel idle the longest; on a tie,
            // the lower one.
            if (best == nullptr || (samePart && !bestSamePart) ||
                (samePart == bestSamePart && freeSince(c) < freeSince(*best))) {
                best = &c;
            }
        }
        if (best != nullptr) return *best;
        // No channel is free here, so each has a last note and back() is valid.
        for (ChipChannel& c : channels_) {
            if (best == nullptr || c.notes.back().start < best->notes.back().start) best = &c;
        }
        Placed& oldest = best->notes.back();
        oldest.end = placed.start;
        // Both starts lie on the grid, so less than a step means that both notes start together.
        // The older one would have no length left and goes out whole.
        if (oldest.end - oldest.start < ImportGridTicks) {
            best->notes.pop_back();
            ++report_.dropped;
        } else {
            ++report_.stolen;
        }
        return *best;
    }

    // The whole song, to the end of the beat where its last note ends, or to the beat nearest
    // the file's own end when that comes later (a file often runs on a few pulses).
    int Length() const {
        constexpr int Beat = ImportTicksPerBeat;
        // Starts at 1 so that a song without notes still lasts a beat.
        int notesEnd = 1;
        for (const ChipChannel& c : channels_) {
            if (!c.notes.empty()) notesEnd = std::max(notesEnd, c.notes.back().end);
        }
        if (!hits_.empty()) notesEnd = std::max(notesEnd, hits_.back().first + ImportGridTicks);
        const int fileEnd = (Quantize(song_.lengthPulses) + Beat / 2) / Beat * Beat;
        // Notes round up and the file's end to the nearest beat: with 240 ticks a beat, notes
        // ending at 260 give 480, while a file ending at 260 gives only 240.
        return std::max((notesEnd + Beat - 1) / Beat * Beat, fileEnd);
    }

    int Bpm(double bpm) {
        // Rounded before the check, so 19.6 becomes 20 and does not count as clamped.
        const long rounded = std::lround(bpm);
        if (rounded < MinBpm || rounded > MaxBpm) ++report_.tempoClamped;
        return static_cast<int>(std::clamp<long>(rounded, MinBpm, MaxBpm));
    }

    // Expects at least one tempo, the first at pulse 0, as ReadMidiFile provides. The marks come
    // out in order, at most one a tick, each differing from the tempo before it.
    void Tempo() {
        score_.bpm = Bpm(song_.tempo.front().bpm);
        double now = score_.bpm;
        for (std::size_t i = 1; i < song_.tempo.size(); ++i) {
            const int ticks = Quantize(song_.tempo[i].pulses);
            const int bpm = Bpm(song_.tempo[i].bpm);
            // The changes come in order of time, so those after this one lie past the end as well.
            if (ticks >= length_) break;
            // A change that rounds to the very start replaces the opening tempo instead of making
            // a mark.
            if (ticks == 0) {
                score_.bpm = now = bpm;
                continue;
            }
            if (!marks_.empty() && marks_.back().startTicks == ticks) {  // the later one holds
                marks_.pop_back();
                // Goes back to the tempo before the removed mark. If 120 turns to 140 and back to
                // 120 within one step, the mark for 140 goes, 120 equals the tempo in force, and
                // no mark is left.
                now = marks_.empty() ? score_.bpm : marks_.back().bpm;
            }
            if (bpm == now) continue;
            marks_.push_back({ticks, static_cast<double>(bpm)});
            now = bpm;
        }
    }

    // Makes a voice of each channel that has notes, and lists only the patches that those notes
    // use.
    void Build() {
        Section& section = score_.sections["song"];
        section.name = "song";
        section.lengthTicks = length_;
        section.tempo = marks_;
        score_.order = {"song"};
        for (std::size_t c = 0; c < channels_.size(); ++c) {
            const ChipChannel& channel = channels_[c];
            if (channel.notes.empty()) continue;
            Voice voice;
            voice.name = "v" + std::to_string(c + 1);
            voice.channels = {static_cast<int>(c)};
            voice.gapTicks = ImportGapTicks;
            std::string patch;
            std::vector<Note>& notes = section.notes[voice.name];
            for (const Placed& p : channel.notes) {
                Note note;
                note.startTicks = p.start;
                note.lengthTicks = p.end - p.start;
                note.pitches = {p.key};
                note.velocity = p.velocity;
                const Patch& family = GmFamilyPatch(p.family);
                score_.patches[family.name] = family;
                // The first note's patch becomes the voice's own; later notes name a patch only
                // where it differs from that of the note before.
                if (patch.empty()) {
                    voice.patch = family.name;
                } else if (patch != family.name) {
                    note.patchChange = family.name;
                }
                patch = family.name;
                notes.push_back(note);
            }
            score_.voices.push_back(voice);
            ++report_.melodicVoices;
        }
        if (score_.rhythm) BuildDrums(section);
    }

    void BuildDrums(Section& section) {
        SetGmDrums(score_);
        report_.drums = true;
        Voice voice;
        voice.name = "drums";
        voice.drums = true;
        voice.gapTicks = ImportGapTicks;
        std::vector<Note>& notes = section.notes[voice.name];
        for (std::size_t i = 0; i < hits_.size(); ++i) {
            // The last hit may last to the end of the song, which Length puts at least one step
            // after it.
            const int next = i + 1 < hits_.size() ? hits_[i + 1].first : length_;
            Note note;
            note.startTicks = hits_[i].first;
            // A hit ends by the bar line, so that the score spells it as one duration.
            const int bar = score_.beatsPerBar * ImportTicksPerBeat;
            const int toBar = bar - note.startTicks % bar;
            // The shortest limit wins: with 240 ticks a beat and four beats a bar, a hit at 940
            // has 20 ticks to the bar line at 960, so it lasts 20 and not 60.
            note.lengthTicks = std::min({next - note.startTicks, LongestDrumHitTicks, toBar});
            note.drumMask = hits_[i].second.mask;
            note.velocity = hits_[i].second.velocity;
            notes.push_back(note);
        }
        score_.voices.push_back(voice);
    }

    const MidiSong& song_;
    const ImportOptions& options_;
    ImportReport& report_;
    Score score_;
    std::vector<ChipChannel> channels_;
    std::vector<std::pair<int, Hit>> hits_;
    std::vector<TempoMark> marks_;
    int length_ = 0;
};

// Null for a controller without a name here; Lines then prints its number alone.
const char* ControllerName(int number) {
    switch (number) {
        case 0:
            return "bank select";
        case 1:
            return "modulation";
        case 7:
            return "volume";
        case 10:
            return "pan";
        case 11:
            return "expression";
        case 64:
            return "sustain pedal";
        case 91:
            return "reverb";
        case 93:
            return "chorus";
        default:
            return nullptr;
    }
}

}  // namespace

// The first two lines are there even when their counts are zero; the others appear only when there
// is something to tell.
std::vector<std::string> ImportReport::Lines() const {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(melodicVoices) + " melodic voice(s)" +
                    (drums ? " and the drums (rhythm mode)" : ", rhythm mode off") + "; " +
                    std::to_string(notes) + " notes, " + std::to_string(drumHits) + " drum notes");
    lines.push_back("for want of a voice: " + std::to_string(stolen) + " notes cut short, " +
                    std::to_string(dropped) + " left out");
    if (transposed > 0) {
        lines.push_back(std::to_string(transposed) +
                        " notes moved by octaves into the chip's range");
    }
    if (tempoClamped > 0) {
        lines.push_back(std::to_string(tempoClamped) + " tempos held within 20 to 400 bpm");
    }
    if (pitchBends > 0)
        lines.push_back("left out: " + std::to_string(pitchBends) + " pitch bend(s)");
    if (!controllers.empty()) {
        std::string text = "left out: controllers";
        for (const auto& [number, count] : controllers) {
            const char* name = ControllerName(number);
            text += " " + std::to_string(number) +
                    (name != nullptr ? std::string(" (") + name + ")" : "") + " x" +
                    std::to_string(count) + ",";
        }
        // Drops the comma after the last entry; the list is not empty here.
        text.pop_back();
        lines.push_back(text);
    }
    if (aftertouch > 0) lines.push_back("left out: " + std::to_string(aftertouch) + " aftertouch");
    if (unmappedDrums > 0) {
        std::string text =
            "left out: " + std::to_string(unmappedDrums) + " percussion notes with no drum, keys";
        for (const auto& [key, count] : unmappedKeys) {
            text += " " + std::to_string(key) + " x" + std::to_string(count) + ",";
        }
        text.pop_back();
        lines.push_back(text);
    }
    if (percussionWithoutDrums > 0) {
        lines.push_back("left out: channel 10, " + std::to_string(percussionWithoutDrums) +
                        " percussion notes with no mapping while rhythm mode is off");
    }
    return lines;
}

Score ImportMidi(const MidiSong& song, const ImportOptions& options, ImportReport& report) {
    // Clears what an earlier import left, since the importer mostly adds to the counts. If the
    // import throws, the report holds what was counted until then.
    report = {};
    return Importer(song, options, report).Run();
}

}  // namespace bgmc
