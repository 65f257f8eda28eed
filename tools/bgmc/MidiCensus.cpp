// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/MidiCensus.h"

#include <limits>

#include "common/InputFile.h"
#include "music/Song.h"
#include "tools/bgmc/MidiImport.h"

namespace bgmc {
namespace {

// Walks one track's bytes once, front to back, and adds what it finds to a census that the caller
// carries from track to track, so both limits hold for the whole file. TrackWalk keeps the
// position, and its reads return false rather than run past the end; CountTrack turns such a
// failure into a message that names the byte reached. An empty result means the end-of-track event
// was reached, and bytes after it are not looked at.
constexpr int MidiPercussionChannelIndex = 9;
constexpr std::int64_t GridStepsPerBeat = ImportTicksPerBeat / ImportGridTicks;

class TrackWalk {
  public:
    explicit TrackWalk(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    bool Byte(std::uint32_t& value) {
        if (AtEnd()) return false;
        value = bytes_[at_++];
        return true;
    }
    // A variable-length number: at most four bytes of seven bits.
    bool Number(std::uint32_t& value) {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t byte = 0;
            if (!Byte(byte)) return false;
            // The high bit of a byte says that another follows: 0x81 0x48 gives 1 << 7 | 0x48 =
            // 200.
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        // The fourth byte still asked for another.
        return false;
    }
    bool Skip(std::uint32_t count) {
        // Compared with what is left, because at_ never passes the size and the subtraction cannot
        // wrap.
        if (count > bytes_.size() - at_) return false;
        at_ += count;
        return true;
    }
    bool SevenBitData(std::uint32_t count) {
        if (count > bytes_.size() - at_) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t byte = bytes_[at_ + i];
            if (byte >= 0x80 && !(byte == 0xF7 && i + 1 == count)) return false;
        }
        at_ += count;
        return true;
    }
    // Valid only after a Byte that returned true, or at_ would wrap below zero.
    void StepBack() { --at_; }
    std::size_t At() const { return at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

// Divides by pulsesPerBeat, so it must not be 0; CensusProblem refuses such a file first. After a
// refusal the census keeps what was counted so far.
std::string CountTrack(std::span<const std::uint8_t> track, std::size_t number,
                       std::uint32_t pulsesPerBeat, MidiCensus& census) {
    TrackWalk walk(track);
    const auto damaged = [&] {
        return "track " + std::to_string(number) + " is damaged at byte " +
               std::to_string(walk.At()) + " of its data";
    };
    std::int64_t pulses = 0;
    std::uint32_t running = 0;
    for (;;) {
        if (walk.AtEnd()) return "track " + std::to_string(number) + " has no end-of-track event";
        std::uint32_t delta = 0;
        std::uint32_t status = 0;
        if (!walk.Number(delta) || !walk.Byte(status)) return damaged();
        // A delta has at most 28 bits and the sum is checked after each one, so 64 bits cannot
        // overflow.
        pulses += delta;
        if (pulses > std::numeric_limits<std::int32_t>::max())
            return "an event lies past pulse 2,147,483,647, later than a song can count";
        if (++census.events > MaxMidiEvents)
            return "more than " + files::WithThousands(MaxMidiEvents) +
                   " events; at most that many are read";
        if ((status & 0x80) == 0) {  // running status: this byte is the first of the data
            // Zero stands for no running status, since a real status byte has its high bit set.
            if (running == 0) return damaged();
            walk.StepBack();
            status = running;
        } else if (status < 0xF0) {
            running = status;
        }
        std::uint32_t length = 0;
        if (status == 0xFF) {
            std::uint32_t type = 0;
            if (!walk.Byte(type) || type >= 0x80 || !walk.Number(length) || !walk.Skip(length))
                return damaged();
            if (type == 0x2F) return {};  // end of track
            running = 0;                  // meta and system exclusive events end a running status
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            // A system exclusive message is 7-bit data, with at most its closing F7.
            if (!walk.Number(length) || !walk.SevenBitData(length)) return damaged();
            running = 0;
            continue;
        }
        // The system messages of a live MIDI line have no place in a file; nor has a status
        // byte inside a message's data.
        if (status > 0xF0) return damaged();
        const std::uint32_t kind = status & 0xF0;
        std::uint32_t key = 0;
        std::uint32_t velocity = 0;
        if (!walk.Byte(key) || key >= 0x80) return damaged();
        // Program change and channel pressure carry one data byte, the others two.
        if (kind == 0xC0 || kind == 0xD0) continue;
        if (!walk.Byte(velocity) || velocity >= 0x80) return damaged();
        // A note-on with velocity 0 is a note-off and starts nothing.
        if (kind != 0x90 || velocity == 0 || (status & 0x0F) == MidiPercussionChannelIndex)
            continue;
        // The import's own rounding to the grid, in whole numbers.
        const std::int64_t step = (2 * pulses * GridStepsPerBeat + pulsesPerBeat) /
                                  (2 * static_cast<std::int64_t>(pulsesPerBeat));
        // At 96 pulses a beat, pulse 100 lies 12.5 steps in and gives (2 * 100 * 12 + 96) / 192 =
        // 13. Being a set, it counts a chord once, even when its notes come from several tracks.
        census.noteSteps.insert(step);
        if (census.noteSteps.size() > static_cast<std::size_t>(EventDataCapacity)) {
            return "notes start at more than " + files::WithThousands(EventDataCapacity) +
                   " different times: a song's event data holds " +
                   files::WithThousands(EventDataCapacity) + " bytes, and each needs one at least";
        }
    }
}

}  // namespace bgmc
