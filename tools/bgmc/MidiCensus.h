// SPDX-License-Identifier: GPL-2.0-or-later
// What a MIDI track's raw bytes hold, counted without building anything: its events, and the
// moments at which its melodic notes start on the import's grid. The import refuses a file by
// these counts before libsmf reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>

namespace bgmc {

// libsmf keeps about 100 bytes for every event and walks every track for each event it hands
// out: these keep the worst file it is given to a few tens of megabytes and well under a second.
constexpr std::size_t MaxMidiTracks = 256;
constexpr std::size_t MaxMidiEvents = 500'000;

struct MidiCensus {
    std::size_t events = 0;
    // The grid steps (a twelfth of a beat) at which melodic notes start. Each one needs an event
    // of its own in the song, and an event takes at least one byte.
    std::unordered_set<std::int64_t> noteSteps;
};

// Adds the events of track `number` (from 1) to `census`. An empty string, or why the file
// cannot make a song: also a track whose bytes are no sequence of whole events ending in an
// end-of-track event, which libsmf would stop the process on, or read past.
std::string CountTrack(std::span<const std::uint8_t> track, std::size_t number,
                       std::uint32_t pulsesPerBeat, MidiCensus& census);

}  // namespace bgmc
