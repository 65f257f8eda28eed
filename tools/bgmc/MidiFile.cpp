// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/MidiFile.h"

#include <fcntl.h>
#include <smf.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "common/InputFile.h"
#include "tools/bgmc/MidiCensus.h"

namespace bgmc {

namespace {

// smf_delete takes each event out of its track one at a time, moving and renumbering all
// that follow: quadratic in the events. Detached first, they are freed in one pass.
struct SmfDeleter {
    void operator()(smf_t* smf) const {
        for (int t = 1; t <= smf->number_of_tracks; ++t) {
            smf_track_t* track = smf_get_track_by_number(smf, t);
            if (track == nullptr) continue;
            for (guint i = 0; i < track->events_array->len; ++i) {
                auto* event = static_cast<smf_event_t*>(g_ptr_array_index(track->events_array, i));
                event->track = nullptr;
                smf_event_delete(event);
            }
            g_ptr_array_set_size(track->events_array, 0);
            track->number_of_events = 0;
        }
        smf_delete(smf);
    }
};

// libsmf tells of every oddity through GLib's log, one line each; the tool says what matters
// itself. While it lives, those lines go nowhere.
class QuietLibsmf {
  public:
    QuietLibsmf() : previous_(g_log_set_default_handler(&Drop, nullptr)) {}
    ~QuietLibsmf() { g_log_set_default_handler(previous_, nullptr); }
    QuietLibsmf(const QuietLibsmf&) = delete;
    QuietLibsmf& operator=(const QuietLibsmf&) = delete;

  private:
    static void Drop(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
    GLogFunc previous_ = nullptr;
};

constexpr int MetaTrackName = 0x03;
constexpr int PitchBendCentre = 0x2000;

class Reader {
  public:
    explicit Reader(smf_t& smf) : smf_(smf) {
        for (auto& channel : open_) {
            for (MidiNote& note : channel) note.velocity = 0;
        }
    }

    MidiSong Run() {
        song_.format = smf_.format;
        song_.ppqn = smf_.ppqn;
        ReadTempo();
        smf_rewind(&smf_);
        // The song lasts to the last end of a track with notes: a tempo track may run on.
        std::map<int, int> trackEnds;
        std::set<int> playing;
        while (smf_event_t* event = smf_get_next_event(&smf_)) {
            trackEnds[event->track_number] = event->time_pulses;
            if (smf_event_is_metadata(event)) {
                Meta(*event);
            } else if (event->midi_buffer_length >= 1) {
                if ((event->midi_buffer[0] & 0xE0) == 0x80) playing.insert(event->track_number);
                Channel(*event);
            }
        }
        for (const int track : playing) {
            song_.lengthPulses = std::max(song_.lengthPulses, trackEnds[track]);
        }
        for (int c = 0; c < 16; ++c) {
            for (int k = 0; k < 128; ++k) End(c, k, song_.lengthPulses);
        }
        std::stable_sort(
            song_.notes.begin(), song_.notes.end(),
            [](const MidiNote& a, const MidiNote& b) { return a.startPulses < b.startPulses; });
        return song_;
    }

  private:
    void ReadTempo() {
        for (int i = 0;; ++i) {
            const smf_tempo_t* t = smf_get_tempo_by_number(&smf_, i);
            if (t == nullptr) break;
            if (i == 0 && t->numerator > 0 && t->denominator > 0 &&
                t->numerator * 4 % t->denominator == 0) {
                song_.beatsPerBar = std::clamp(t->numerator * 4 / t->denominator, 1, 16);
            }
            if (t->microseconds_per_quarter_note <= 0) continue;
            const double bpm = 60e6 / t->microseconds_per_quarter_note;
            if (!song_.tempo.empty() && song_.tempo.back().bpm == bpm) continue;
            song_.tempo.push_back({t->time_pulses, bpm});
        }
        if (song_.tempo.empty() || song_.tempo.front().pulses != 0) {
            song_.tempo.insert(song_.tempo.begin(), MidiTempo{0, 120});
        }
    }

    void Meta(const smf_event_t& event) {
        if (event.midi_buffer_length < 2 || event.midi_buffer[1] != MetaTrackName ||
            event.track_number != 1 || !song_.title.empty()) {
            return;
        }
        char* text = smf_event_extract_text(&event);
        if (text != nullptr) {
            song_.title = text;
            std::free(text);
        }
    }

    void Channel(const smf_event_t& event) {
        const int status = event.midi_buffer[0] & 0xF0;
        const int channel = event.midi_buffer[0] & 0x0F;
        const int a = event.midi_buffer_length > 1 ? event.midi_buffer[1] & 0x7F : 0;
        const int b = event.midi_buffer_length > 2 ? event.midi_buffer[2] & 0x7F : 0;
        const int now = event.time_pulses;
        switch (status) {
            case 0x90:
                End(channel, a, now);  // a key struck again ends its note
                if (b > 0) open_[channel][a] = {now, now, channel, a, b, program_[channel]};
                break;
            case 0x80:
                End(channel, a, now);
                break;
            case 0xC0:
                program_[channel] = a;
                break;
            case 0xB0:
                ++song_.controllers[a];
                break;
            case 0xE0:
                if ((b << 7 | a) != PitchBendCentre) ++song_.pitchBends;
                break;
            case 0xA0:
            case 0xD0:
                ++song_.aftertouch;
                break;
            default:
                break;
        }
    }

    void End(int channel, int key, int now) {
        MidiNote& note = open_[channel][key];
        if (note.velocity == 0) return;
        note.endPulses = now;
        song_.notes.push_back(note);
        note.velocity = 0;
    }

    smf_t& smf_;
    MidiSong song_;
    std::array<int, 16> program_{};
    std::array<std::array<MidiNote, 128>, 16> open_{};  // velocity 0: not sounding
};

// The census of the file's chunks, taken before libsmf reads it: libsmf reads past its buffer
// when a chunk claims more bytes than the file holds (a file cut short), builds a list entry for
// every event, renumbers its lists on every free (quadratic in the events) and tells of every
// track the header promises. So what libsmf would do is counted first, and a file that cannot
// make a song is refused by what it holds, before libsmf sees it.
std::string CensusProblem(std::span<const std::uint8_t> bytes) {
    auto be16 = [&bytes](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 8 | bytes[at + 1];
    };
    auto be32 = [&be16](std::size_t at) { return be16(at) << 16 | be16(at + 2); };
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0 || be32(4) < 6) {
        return "not a Standard MIDI File";
    }
    const std::uint32_t format = be16(8);
    const std::uint32_t announced = be16(10);
    const std::uint32_t division = be16(12);
    std::vector<std::span<const std::uint8_t>> tracks;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.size() - at < 8 || be32(at + 4) > bytes.size() - at - 8) {
            return "cut short: a chunk at byte " + std::to_string(at) +
                   " runs past the end of the file";
        }
        if (at != 0 && std::memcmp(bytes.data() + at, "MTrk", 4) == 0)
            tracks.push_back(bytes.subspan(at + 8, be32(at + 4)));
        at += 8 + be32(at + 4);
    }
    if (format == 2) return "a type 2 MIDI file; only types 0 and 1 are read";
    if (format > 2)
        return "a MIDI file of type " + std::to_string(format) + "; only types 0 and 1 are read";
    if ((division & 0x8000) != 0) return "counts time in SMPTE frames, not beats";
    if (division == 0) return "a division of 0 pulses a beat";
    if (tracks.empty()) return "no track";  // libsmf gives up on that without its memory back
    if (announced != tracks.size()) {
        return "the header announces " + std::to_string(announced) +
               " track(s) and the file holds " + std::to_string(tracks.size());
    }
    if (tracks.size() > MaxMidiTracks) {
        return std::to_string(tracks.size()) + " tracks; at most " + std::to_string(MaxMidiTracks) +
               " are read";
    }
    MidiCensus census;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (std::string problem = CountTrack(tracks[t], t + 1, division, census); !problem.empty())
            return problem;
    }
    return {};
}

// libsmf stops the whole process with an assertion on some damaged track data. The file is
// read once in a child process first, so that such a file is refused with a message.
bool SmfReadsIt(std::span<const std::uint8_t> bytes) {
    const pid_t child = fork();
    if (child < 0) return true;  // no child to spare: let the real read take its chance
    if (child == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) dup2(devNull, STDERR_FILENO);
        smf_t* smf = smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
        _exit(smf != nullptr ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return true;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

MidiSong ReadMidiFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (std::string fault = files::ReadInputFile(fileName, files::MaxMidiBytes, bytes);
        !fault.empty())
        throw MidiError(fault);
    return ReadMidiBytes(fileName, bytes);
}

MidiSong ReadMidiBytes(const std::string& fileName, std::span<const std::uint8_t> bytes,
                       LibsmfTrial trial) {
    const std::string problem = CensusProblem(bytes);
    if (!problem.empty()) throw MidiError(fileName + ": " + problem);
    const QuietLibsmf quiet;
    if (trial == LibsmfTrial::InChild && !SmfReadsIt(bytes)) {
        throw MidiError(fileName + ": not a Standard MIDI File that can be read (damaged tracks?)");
    }
    const std::unique_ptr<smf_t, SmfDeleter> smf(
        smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size())));
    if (smf == nullptr) throw MidiError(fileName + ": not a Standard MIDI File that can be read");
    if (smf->format != 0 && smf->format != 1) {
        throw MidiError(fileName + ": a type " + std::to_string(smf->format) +
                        " MIDI file; only types 0 and 1 are read");
    }
    if (smf->ppqn <= 0) throw MidiError(fileName + ": counts time in SMPTE frames, not beats");
    return Reader(*smf).Run();
}

}  // namespace bgmc
