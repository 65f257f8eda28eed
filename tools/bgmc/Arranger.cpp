// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/Arranger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "music/Song.h"
#include "tools/bgmc/Opl.h"
#include "tools/bgmc/ScoreParser.h"

namespace bgmc {

namespace {

// The loudness of a note as extra attenuation, in the chip's 0.75 dB steps. The curve is
// half again as steep as velocity read as amplitude: a step between neighbouring marks
// (!mf to !f) is about 3 dB, which the ear notices as a change of dynamics.
int DynamicAttenuation(int velocity) {
    return static_cast<int>(std::lround(-30.0 * std::log10(velocity / 127.0) / 0.75));
}

// Within one tick: releases first, then the tempo, the instruments and levels, then the
// frequencies with their key-on, and the drums' strikes last.
enum Phase : int { Release = 0, TempoPhase = 1, Setup = 2, KeyOn = 3, DrumStrike = 4 };

struct Write {
    int ticks = 0;
    int phase = 0;
    int order = 0;
    Item item;
    int drumSet = 0;    // for register 0xBD: drum bits to set ...
    int drumClear = 0;  // ... and to clear
    bool drum = false;
};

// Where each drum sits in rhythm mode: its operator and the channel whose pitch it plays.
struct DrumPlace {
    int op;
    int channel;
};
constexpr DrumPlace DrumPlaces[DrumCount] = {
    {0x11, 7},  // hi-hat: modulator of channel 7
    {0x15, 8},  // cymbal: carrier of channel 8
    {0x12, 8},  // tom: modulator of channel 8
    {0x14, 7},  // snare: carrier of channel 7
    {0x10, 6},  // bass drum: both operators of channel 6 (the carrier at 0x13 sounds)
};

class Builder {
  public:
    explicit Builder(const Score& score) : score_(score) {}

    Arrangement Run() {
        Arrangement out;
        out.title = score_.title;
        out.rhythm = score_.rhythm;
        out.tempo = BaseTempo(score_.bpm, score_.ticksPerBeat);
        for (const std::string& name : score_.order) {
            if (__builtin_add_overflow(out.lengthTicks, score_.sections.at(name).lengthTicks,
                                       &out.lengthTicks))
                throw ScoreError(
                    "the pass runs past 2,147,483,647 ticks, more than a song can count");
        }
        length_ = out.lengthTicks;
        CheckChannels();
        SetUp(out.tempo);
        for (const Voice& voice : score_.voices) {
            if (voice.drums) {
                PlayDrums(voice);
            } else {
                PlayVoice(voice);
            }
        }
        PlayTempo(out.tempo);
        out.items = Finish();
        return out;
    }

  private:
    // A key-on, a release or a drum strike always changes a register, so each tick that has one
    // starts an event of the song, and every event takes a byte at least. Counted as the notes
    // are laid out, a song too big for its event data stops at the note that passes the limit,
    // long before the writes of the whole pass are held.
    void CountEventTick(int ticks, int phase) {
        if (phase == Setup || phase == TempoPhase) return;
        eventTicks_.insert(ticks);
        if (eventTicks_.size() <= static_cast<std::size_t>(EventDataCapacity)) return;
        std::string where = note_ != nullptr ? "line " + std::to_string(note_->line) + ": " : "";
        if (!voice_.empty()) where += "voice '" + voice_ + "': ";
        std::string pass;
        if (passIndex_ < score_.orderLines.size())
            pass = " (section '" + score_.order[passIndex_] + "' as played on line " +
                   std::to_string(score_.orderLines[passIndex_]) + ")";
        throw ScoreError(where + "here the song's events pass the " +
                         std::to_string(EventDataCapacity) + " bytes a song holds" + pass);
    }

    void Add(int ticks, int phase, std::uint8_t reg, std::uint8_t value) {
        CountEventTick(ticks, phase);
        Write w;
        w.ticks = ticks;
        w.phase = phase;
        w.order = static_cast<int>(writes_.size());
        w.item.reg = reg;
        w.item.value = value;
        writes_.push_back(w);
    }

    void AddDrumBits(int ticks, int phase, int set, int clear) {
        CountEventTick(ticks, phase);
        Write w;
        w.ticks = ticks;
        w.phase = phase;
        w.order = static_cast<int>(writes_.size());
        w.drum = true;
        w.drumSet = set;
        w.drumClear = clear;
        writes_.push_back(w);
    }

    void CheckChannels() const {
        std::array<bool, 9> taken{};
        for (const Voice& voice : score_.voices) {
            bool usesDrums = voice.drums;
            for (const int c : voice.channels) {
                if (taken[c]) throw ScoreError("channel " + std::to_string(c) + " taken twice");
                if (score_.rhythm && c >= 6) {
                    throw ScoreError("channel " + std::to_string(c) +
                                     " plays drums in rhythm mode");
                }
                taken[c] = true;
            }
            if (usesDrums && !score_.rhythm) throw ScoreError("drums need rhythm=on");
        }
    }

    void WritePatch(int ticks, int channel, const Patch& patch) {
        const auto m = static_cast<std::uint8_t>(ModulatorOffset[channel]);
        const auto c = static_cast<std::uint8_t>(m + 3);
        WriteOperator(ticks, m, patch.mod);
        WriteOperator(ticks, c, patch.car);
        Add(ticks, Setup, static_cast<std::uint8_t>(0xC0 + channel), FeedbackConnection(patch));
    }

    void WriteOperator(int ticks, std::uint8_t op, const Operator& o) {
        Add(ticks, Setup, static_cast<std::uint8_t>(0x20 + op), Characteristic(o));
        Add(ticks, Setup, static_cast<std::uint8_t>(0x40 + op), Level(o, 0));
        Add(ticks, Setup, static_cast<std::uint8_t>(0x60 + op), AttackDecay(o));
        Add(ticks, Setup, static_cast<std::uint8_t>(0x80 + op), SustainRelease(o));
        Add(ticks, Setup, static_cast<std::uint8_t>(0xE0 + op), static_cast<std::uint8_t>(o.ws));
    }

    // Every pass begins from the same chip state, whatever the pass before left.
    void SetUp(std::int16_t baseTempo) {
        bool tempoChanges = false;
        for (const auto& [name, section] : score_.sections) {
            tempoChanges = tempoChanges || !section.tempo.empty();
        }
        if (tempoChanges) {
            Write w;
            w.phase = TempoPhase;
            w.order = static_cast<int>(writes_.size());
            w.item = TempoItem(score_.bpm, score_.ticksPerBeat, baseTempo);
            writes_.push_back(w);
        }
        if (score_.rhythm) {
            Add(0, Setup, 0xBD, static_cast<std::uint8_t>(score_.depth << 6 | RhythmBit));
            SetUpDrums();
        }
        for (const Voice& voice : score_.voices) {
            for (const int c : voice.channels) {
                WritePatch(0, c, score_.patches.at(voice.patch));
            }
        }
    }

    void SetUpDrums() {
        const DrumPatch& bass = score_.drums[static_cast<int>(Drum::Bass)];
        if (bass.defined) {
            WritePatch(0, 6, bass.patch);
        }
        for (int d = 0; d < DrumCount; ++d) {
            const DrumPatch& drum = score_.drums[d];
            if (!drum.defined) continue;
            if (d != static_cast<int>(Drum::Bass)) {
                WriteOperator(0, static_cast<std::uint8_t>(DrumPlaces[d].op), drum.patch.car);
            }
            if (d == static_cast<int>(Drum::HiHat) || d == static_cast<int>(Drum::Tom)) {
                Add(0, Setup, static_cast<std::uint8_t>(0xC0 + DrumPlaces[d].channel),
                    FeedbackConnection(drum.patch));
            }
            if (drum.pitch >= 0) {
                const FNumber f = FNumberFor(drum.pitch);
                const int ch = DrumPlaces[d].channel;
                Add(0, Setup, static_cast<std::uint8_t>(0xA0 + ch), FrequencyLow(f));
                Add(0, Setup, static_cast<std::uint8_t>(0xB0 + ch), KeyBlockHigh(f, false));
            }
        }
    }

    // When a note that ends at `end` is let go: `gap` ticks early, never at or past the
    // loop point (that tick belongs to the next pass).
    int ReleaseTick(int start, int end, int gap) const {
        int release = end - gap;
        if (release <= start) release = start + 1;
        return std::min(release, length_ - 1);
    }

    // Calls play(note, sectionStart) for the voice's notes through the whole pass.
    template <class Play>
    void ForEachNote(const Voice& voice, Play play) {
        int offset = 0;
        voice_ = voice.name;
        for (passIndex_ = 0; passIndex_ < score_.order.size(); ++passIndex_) {
            const Section& section = score_.sections.at(score_.order[passIndex_]);
            const auto found = section.notes.find(voice.name);
            if (found != section.notes.end()) {
                for (const Note& note : found->second) {
                    note_ = &note;
                    play(note, offset);
                }
            }
            offset += section.lengthTicks;
        }
        note_ = nullptr;
        voice_.clear();
    }

    void PlayVoice(const Voice& voice) {
        std::vector<std::optional<FNumber>> sounding(voice.channels.size());  // tied over
        const Patch* patch = &score_.patches.at(voice.patch);
        ForEachNote(voice, [&](const Note& note, int offset) {
            PlayNote(voice, note, offset, patch, sounding);
        });
    }

    void PlayNote(const Voice& voice, const Note& note, int offset, const Patch*& patch,
                  std::vector<std::optional<FNumber>>& sounding) {
        const int start = offset + note.startTicks;
        const int end = start + note.lengthTicks;
        if (!note.patchChange.empty()) {
            patch = &score_.patches.at(note.patchChange);
            for (const int c : voice.channels) WritePatch(start, c, *patch);
        }
        const int attenuation = DynamicAttenuation(note.velocity);
        for (std::size_t i = 0; i < voice.channels.size(); ++i) {
            const auto ch = static_cast<std::uint8_t>(voice.channels[i]);
            if (i >= note.pitches.size()) {
                if (sounding[i].has_value()) {  // tied into a rest: let go here
                    Add(start, Release, static_cast<std::uint8_t>(0xB0 + ch),
                        KeyBlockHigh(*sounding[i], false));
                    sounding[i].reset();
                }
                continue;
            }
            const FNumber f = FNumberFor(note.pitches[i]);
            const bool slurred = sounding[i].has_value();
            const bool samePitch =
                slurred && sounding[i]->fnum == f.fnum && sounding[i]->block == f.block;
            if (!slurred) {
                const auto car = static_cast<std::uint8_t>(ModulatorOffset[ch] + 3);
                Add(start, Setup, static_cast<std::uint8_t>(0x40 + car),
                    Level(patch->car, attenuation));
                // Both operators sound in an additive patch. In an FM patch the modulator sets
                // the brightness: a softer note is also a darker one, as on a real instrument.
                const int modulatorAttenuation =
                    patch->additive != 0 ? attenuation : attenuation / 2;
                Add(start, Setup, static_cast<std::uint8_t>(0x40 + ModulatorOffset[ch]),
                    Level(patch->mod, modulatorAttenuation));
            }
            if (!samePitch) {
                Add(start, KeyOn, static_cast<std::uint8_t>(0xA0 + ch), FrequencyLow(f));
                Add(start, KeyOn, static_cast<std::uint8_t>(0xB0 + ch), KeyBlockHigh(f, true));
            }
            if (note.tiedToNext) {
                sounding[i] = f;
            } else {
                sounding[i].reset();
                Add(ReleaseTick(start, end, voice.gapTicks), Release,
                    static_cast<std::uint8_t>(0xB0 + ch), KeyBlockHigh(f, false));
            }
            if (end > length_) throw ScoreError("a note runs past the end of the pass");
        }
    }

    void PlayDrums(const Voice& voice) {
        ForEachNote(voice, [&](const Note& note, int offset) {
            if (note.drumMask != 0) StrikeDrums(voice, note, offset + note.startTicks);
        });
    }

    void StrikeDrums(const Voice& voice, const Note& note, int start) {
        const int attenuation = DynamicAttenuation(note.velocity);
        for (int d = 0; d < DrumCount; ++d) {
            if ((note.drumMask & 1 << d) == 0) continue;
            const DrumPatch& drum = score_.drums[d];
            if (!drum.defined) throw ScoreError("a drum without its 'drum' patch");
            const int op = d == static_cast<int>(Drum::Bass) ? 0x13 : DrumPlaces[d].op;
            Add(start, Setup, static_cast<std::uint8_t>(0x40 + op),
                Level(drum.patch.car, attenuation));
        }
        AddDrumBits(start, DrumStrike, note.drumMask, 0);
        AddDrumBits(ReleaseTick(start, start + note.lengthTicks, voice.gapTicks), Release, 0,
                    note.drumMask);
    }

    void PlayTempo(std::int16_t baseTempo) {
        int offset = 0;
        for (const std::string& name : score_.order) {
            const Section& section = score_.sections.at(name);
            for (const TempoMark& mark : section.tempo) {
                Write w;
                w.ticks = offset + mark.startTicks;
                w.phase = TempoPhase;
                w.order = static_cast<int>(writes_.size());
                w.item = TempoItem(mark.bpm, score_.ticksPerBeat, baseTempo);
                writes_.push_back(w);
            }
            offset += section.lengthTicks;
        }
    }

    // Orders the writes and leaves out those that would not change a register. Nothing is
    // assumed of the chip at the start of a pass: the first write of each register always goes.
    std::vector<TimedItem> Finish() {
        std::stable_sort(writes_.begin(), writes_.end(), [](const Write& a, const Write& b) {
            return a.ticks != b.ticks ? a.ticks < b.ticks : a.phase < b.phase;
        });
        std::array<std::optional<std::uint8_t>, 256> known{};
        std::vector<TimedItem> items;
        auto emit = [&](int ticks, const Item& item) {
            if (!item.tempo) {
                if (known[item.reg] == item.value) return;
                known[item.reg] = item.value;
            }
            items.push_back({ticks, item});
        };
        int rhythmBase = score_.depth << 6 | RhythmBit;
        int drums = 0;
        for (std::size_t i = 0; i < writes_.size(); ++i) {
            const Write& w = writes_[i];
            if (!w.drum) {
                emit(w.ticks, w.item);
                continue;
            }
            drums = (drums & ~w.drumClear) | w.drumSet;
            const bool lastOfGroup = i + 1 == writes_.size() || !writes_[i + 1].drum ||
                                     writes_[i + 1].ticks != w.ticks ||
                                     writes_[i + 1].phase != w.phase;
            if (lastOfGroup) {
                Item item;
                item.reg = 0xBD;
                item.value = static_cast<std::uint8_t>(rhythmBase | drums);
                emit(w.ticks, item);
            }
        }
        return items;
    }

    const Score& score_;
    int length_ = 0;
    std::vector<Write> writes_;
    std::unordered_set<int> eventTicks_;
    // Where the layout is, for a message.
    const Note* note_ = nullptr;
    std::string voice_;
    std::size_t passIndex_ = 0;
};

}  // namespace

std::int16_t BaseTempo(double bpm, int ticksPerBeat) {
    const long tempo = std::lround(bpm * ticksPerBeat / 240.0);
    if (tempo < 5 || tempo > 32767) {
        throw ScoreError("bpm x ticks-per-beat / 240 must lie from 5 to 32767");
    }
    return static_cast<std::int16_t>(tempo);
}

Item TempoItem(double bpm, int ticksPerBeat, std::int16_t baseTempo) {
    // The player forms the rate as tempo x whole + (tempo x fraction) div 128: search the pair
    // whose rate, rounding and all, comes nearest.
    const double wanted = bpm * ticksPerBeat / 240.0;
    Item best;
    best.tempo = true;
    double bestError = -1;
    for (int whole = 0; whole <= 255 && baseTempo * whole <= 32767; ++whole) {
        for (int fraction = 0; fraction < 128; ++fraction) {
            const int rate = baseTempo * whole + baseTempo * fraction / 128;
            const double error = std::abs(rate - wanted);
            if (rate > 0 && (bestError < 0 || error < bestError)) {
                bestError = error;
                best.whole = static_cast<std::uint8_t>(whole);
                best.fraction = static_cast<std::uint8_t>(fraction);
            }
        }
        if (baseTempo * whole > wanted) break;
    }
    if (bestError < 0) throw ScoreError("no tempo change reaches " + std::to_string(bpm));
    return best;
}

Arrangement Arrange(const Score& score) {
    return Builder(score).Run();
}

}  // namespace bgmc
