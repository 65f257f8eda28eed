// SPDX-License-Identifier: GPL-2.0-or-later
// bgmc --midi as outside input: a MIDI file is refused with a message, or it becomes a song
// that passes the player's check, and a score that compiles. The import and the compiler may
// refuse it only through their own errors (MidiError, ScoreError); anything else escaping,
// and any fault under the sanitizers, is a finding.
//
// Input: the MIDI file itself.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzSupport.h"
#include "music/SongCheck.h"
#include "tools/bgmc/Arranger.h"
#include "tools/bgmc/BgmWriter.h"
#include "tools/bgmc/MidiFile.h"
#include "tools/bgmc/MidiImport.h"
#include "tools/bgmc/ScoreParser.h"
#include "tools/bgmc/ScoreWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const bgmc::MidiSong midi =
            bgmc::ReadMidiBytes("fuzz.mid", {data, size}, bgmc::LibsmfTrial::None);
        bgmc::ImportReport report;
        const bgmc::Score score = bgmc::ImportMidi(midi, {(size & 1) == 0}, report);
        const std::vector<std::uint8_t> song = bgmc::WriteBgm(bgmc::Arrange(score));
        fuzzsupport::Require(CheckSongFile(song).fault == SongFault::None);
        const std::string text = bgmc::WriteScore(score, "fuzz");
        bgmc::Arrange(bgmc::ParseScore(text));
    } catch (const bgmc::MidiError&) {
    } catch (const bgmc::ScoreError&) {
    }
    return 0;
}
