// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bgmc/MidiCensus.h"

#include <limits>

#include "music/Song.h"
#include "tools/bgmc/MidiImport.h"

namespace bgmc {
namespace {

constexpr int MidiPercussionChannelIndex = 9;
constexpr std::int64_t GridStepsPerBeat = ImportTicksPerBeat / ImportGridTicks;

std::string WithThousands(std::uint64_t n) {
    std::string digits = std::to_string(n);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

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
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    bool Skip(std::uint32_t count) {
        if (count > bytes_.size() - at_) return false;
        at_ += count;
        return true;
    }
    void StepBack() { --at_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace

std::string CountTrack(std::span<const std::uint8_t> track, std::uint32_t pulsesPerBeat,
                       MidiCensus& census) {
    TrackWalk walk(track);
    std::int64_t pulses = 0;
    std::uint32_t running = 0;
    while (!walk.AtEnd()) {
        std::uint32_t delta = 0;
        std::uint32_t status = 0;
        if (!walk.Number(delta) || !walk.Byte(status)) return {};
        pulses += delta;
        if (pulses > std::numeric_limits<std::int32_t>::max())
            return "an event lies past pulse 2,147,483,647, later than a song can count";
        if (++census.events > MaxMidiEvents)
            return "more than " + WithThousands(MaxMidiEvents) +
                   " events; at most that many are read";
        if ((status & 0x80) == 0) {  // running status: this byte is the first of the data
            if (running == 0) return {};
            walk.StepBack();
            status = running;
        } else if (status < 0xF0) {
            running = status;
        }
        std::uint32_t length = 0;
        if (status == 0xFF) {
            std::uint32_t type = 0;
            if (!walk.Byte(type) || !walk.Number(length) || !walk.Skip(length)) return {};
            if (type == 0x2F) return {};  // end of track
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            if (!walk.Number(length) || !walk.Skip(length)) return {};
            continue;
        }
        if (status > 0xF0) return {};  // no such event in a file
        const std::uint32_t kind = status & 0xF0;
        std::uint32_t key = 0;
        std::uint32_t velocity = 0;
        if (!walk.Byte(key)) return {};
        if (kind == 0xC0 || kind == 0xD0) continue;
        if (!walk.Byte(velocity)) return {};
        if (kind != 0x90 || velocity == 0 || (status & 0x0F) == MidiPercussionChannelIndex)
            continue;
        // The import's own rounding to the grid, in whole numbers.
        const std::int64_t step = (2 * pulses * GridStepsPerBeat + pulsesPerBeat) /
                                  (2 * static_cast<std::int64_t>(pulsesPerBeat));
        census.noteSteps.insert(step);
        if (census.noteSteps.size() > static_cast<std::size_t>(EventDataCapacity)) {
            return "notes start at more than " + WithThousands(EventDataCapacity) +
                   " different times: a song's event data holds " +
                   WithThousands(EventDataCapacity) + " bytes, and each needs one at least";
        }
    }
    return {};
}

}  // namespace bgmc
