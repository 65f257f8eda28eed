// SPDX-License-Identifier: GPL-2.0-or-later
// The song tools against what a hostile or careless user hands them: each input is refused with
// one line that names the file and the fault, quickly, and nothing in the output's folder
// changes: the old output stays byte for byte, no temporary file is left, no link is followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "tests/music/ToolRun.h"
#include "tests/support/OutputFolder.h"

namespace {

using namespace outputfolder;
using tooltest::RunTool;

// Feeds the song tools bad inputs and outputs and checks that they refuse without touching the
// folder. Each table row names an input, a command and the expected message; one shared test
// builds a fresh folder, takes a snapshot, runs the command inside it and compares. The helpers
// first build MIDI and score texts in memory, with just one limit or rule broken where possible.
// The last test makes the same comparison on a full disk. Refusals here end with status 1.
const std::string Bgmc = BGMC_PATH;
const std::string Bgmplay = BGMPLAY_PATH;
const std::string Score = std::string(KUVO_SOURCE_DIR) + "/assets/music/Kuvo.score";

// Writes a MIDI variable-length number: seven bits a byte, highest first, with bit 7 set on all
// but the last. The last byte is made first and the others are put in front, so 200 gives 81 48
// and 0x0FFFFFFF gives FF FF FF 7F. Zero still gives one byte.
std::string VarLength(std::uint32_t n) {
    std::string out(1, static_cast<char>(n & 0x7F));
    for (n >>= 7; n != 0; n >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (n & 0x7F)));
    return out;
}

// Big-endian, as MIDI files store their numbers: Be(6, 4) gives 00 00 00 06. At most four bytes
// may be asked for, as a larger shift would pass the width of the value.
std::string Be(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// The announced track count and the number of tracks written are separate, so a header can
// disagree with its file. Every track written holds the same events.
std::string Midi(int format, int tracksAnnounced, int division, const std::string& events,
                 int tracks = 1) {
    std::string file = "MThd" + Be(6, 4) + Be(static_cast<std::uint32_t>(format), 2) +
                       Be(static_cast<std::uint32_t>(tracksAnnounced), 2) +
                       Be(static_cast<std::uint32_t>(division), 2);
    // Ends the track with the end-of-track event. The explicit length is needed because the text
    // begins with a zero byte, where a plain literal would stop.
    const std::string track = events + std::string("\x00\xFF\x2F\x00", 4);
    for (int t = 0; t < tracks; ++t)
        file += "MTrk" + Be(static_cast<std::uint32_t>(track.size()), 4) + track;
    return file;
}

// One note on channel 0, on at once and off after the given pulses. NoteOnOff(60, 96) gives 00 90
// 3C 64 60 80 3C 00. Repeated, each note starts on the pulse where the one before it ends.
std::string NoteOnOff(int key, std::uint32_t after) {
    return std::string("\x00\x90", 2) + static_cast<char>(key) + "\x64" + VarLength(after) +
           "\x80" + static_cast<char>(key) + std::string(1, '\0');
}

std::string Repeat(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

std::string ScoreHead(int ticksPerBeat, int beatsPerBar) {
    return "song ticks-per-beat=" + std::to_string(ticksPerBeat) +
           " beats-per-bar=" + std::to_string(beatsPerBar) +
           "\ninstrument i\nvoice v channel=0 instrument=i\n";
}

struct Hostile {
    const char* name;
    // The input, written as `input` in the folder (none: `input` names what is already there,
    // the folder's FIFO and folder among them).
    std::function<std::string()> bytes;
    // Relative names are taken from the case's folder, where the command runs; an absolute path
    // such as /dev/zero stays as it is.
    const char* input;
    std::string command;  // %IN% and %OUT% stand for the input and for out.BGM
    const char* says;
};

// GoogleTest finds this by its name and prints the case's name instead of a dump of the struct's
// bytes.
void PrintTo(const Hostile& hostile, std::ostream* out) {
    *out << hostile.name;
}

class SongToolHostileInput : public testing::TestWithParam<Hostile> {};

// The search resumes after the text just put in, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match everywhere and the loop would not
// end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

TEST_P(SongToolHostileInput, IsRefusedByNameAndNothingIsWritten) {
    const Hostile& c = GetParam();
    // Each case has its own folder, so names must differ between the suites too.
    const fs::path folder = fs::absolute(std::string("hostile-") + c.name);
    // Leftovers of an earlier run must go first, since creating a link over an existing name
    // throws.
    fs::remove_all(folder);
    fs::create_directories(folder / "a-folder");
    ::mkfifo((folder / "a-fifo").c_str(), 0600);
    WriteAll(folder / "out.BGM", "the old song");
    WriteAll(folder / "victim", "a file a link points at");
    // Links where a careless writer puts its temporary file.
    for (const char* name : {"out.BGM.tmp", ".out.BGM.tmp", "out.BGM.part"})
        fs::create_symlink(folder / "victim", folder / name);
    if (c.bytes) WriteAll(folder / c.input, c.bytes());
    // Taken after the input is written, so a change to the input shows as well as one to the old
    // output, the victim or the links.
    const auto before = Entries(folder);

    // A tool that waited on the FIFO would be stopped by the timeout: refused, it never waits.
    const std::string command = Replace(Replace(c.command, "%IN%", c.input), "%OUT%", "out.BGM");
    // The tool runs inside the folder, so its messages carry the short names the rows expect. A
    // timeout ends with status 124, which fails the status check.
    const auto run =
        RunTool("(cd " + tooltest::Quote(folder.string()) + " && timeout 60 " + command + ")");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // The first newline must also be the last character. Empty output would pass this line too, as
    // both sides wrap to the same value, so it is the search above that rules out silence.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line:\n" << run.err;
    ExpectUnchanged(before, folder, c.name);
}

// Rows with a null maker use what the folder or the system already holds, or a name that is
// missing. The large score is 5 MiB against a limit of 4 MiB.
INSTANTIATE_TEST_SUITE_P(
    Bgmc, SongToolHostileInput,
    testing::Values(
        Hostile{"ScoreIsItsOwnOutput", [] { return ReadAll(Score); }, "a.score",
                Bgmc + " %IN% %IN%", "a.score: the same file as the input"},
        Hostile{"ScoreIsDevZero", nullptr, "/dev/zero", Bgmc + " %IN% %OUT%",
                "bgmc: /dev/zero: a device, not a file"},
        Hostile{"ScoreIsAFifo", nullptr, "a-fifo", Bgmc + " %IN% %OUT%",
                "bgmc: a-fifo: a FIFO (named pipe), not a file"},
        Hostile{"ScoreIsAFolder", nullptr, "a-folder", Bgmc + " %IN% %OUT%",
                "bgmc: a-folder: a folder, not a file"},
        Hostile{"ScoreIsMissing", nullptr, "missing.score", Bgmc + " %IN% %OUT%",
                "bgmc: missing.score: no such file"},
        Hostile{"ScoreTooLarge", [] { return std::string(5u << 20, '#'); }, "big.score",
                Bgmc + " %IN% %OUT%", "big.score: 5,242,880 bytes; at most 4,194,304 are read"},
        Hostile{"OneBarPlayed500000Times",
                [] {
                    // About a megabyte of text, so the file size limit is not met first. A bar
                    // lasts 4 * 48 = 192 ticks, and 500,000 of them make 96,000,000, well inside
                    // the int range; the byte limit is what stops it.
                    return ScoreHead(48, 4) + "section a\nv: c4:4 d4:4 e4:4 f4:4\nend\nplay " +
                           Repeat("a ", 500'000) + "\n";
                },
                "bar.score", Bgmc + " %IN% %OUT%",
                "bar.score: line 5: voice 'v': here the song's events pass the 196608 bytes a "
                "song holds (section 'a' as played on line 7)"},
        Hostile{"PlayRepeatedPastTheIntRange",
                [] {
                    // A bar is 16 * 960 = 15,360 ticks, and 150,000 of them make 2,304,000,000,
                    // past the largest 32-bit int.
                    return ScoreHead(960, 16) + "section a\nv: c4:1 c4:1 c4:1 c4:1\nend\nplay " +
                           Repeat("a ", 150'000) + "\n";
                },
                "pass.score", Bgmc + " %IN% %OUT%",
                "pass.score: line 7: the pass, with section 'a' played again, runs past "
                "2,147,483,647 ticks"},
        Hostile{"CursorPastTheIntRange",
                [] {
                    // Eight dots stretch a 3,840-tick note to 7,665, and 290,000 such notes make
                    // 2,222,850,000 ticks. The text is 3,770,000 bytes, still under the size
                    // limit; undotted, the notes would stay in range.
                    return ScoreHead(960, 1) + "section a\nv: " + Repeat("c4:1........ ", 290'000) +
                           "\nend\nplay a\n";
                },
                "cursor.score", Bgmc + " %IN% %OUT%",
                "cursor.score: line 5: voice 'v': the voice runs past 2,147,483,647 ticks"},
        Hostile{"OutputInAMissingFolder", [] { return ReadAll(Score); }, "a.score",
                Bgmc + " %IN% missing/out.BGM",
                "missing/out.BGM: cannot create a file in its folder: No such file or directory"},
        Hostile{"OutputIsAFolder", [] { return ReadAll(Score); }, "a.score",
                Bgmc + " %IN% a-folder", "a-folder: cannot replace it: Is a directory"}),
    [](const auto& row) { return std::string(row.param.name); });

// 0xE728 has its top bit set, which marks SMPTE time. In the damaged track, 0xE4 stands where a
// velocity belongs, but data bytes stay below 0x80. The dense file has 200,000 start times, yet
// its 400,000 note events stay under the event limit, so the start times are what is refused.
INSTANTIATE_TEST_SUITE_P(
    BgmcMidi, SongToolHostileInput,
    testing::Values(
        Hostile{"Type2", [] { return Midi(2, 1, 96, NoteOnOff(60, 96)); }, "t2.mid",
                Bgmc + " --midi %IN% %OUT%",
                "t2.mid: a type 2 MIDI file; only types 0 and 1 are read"},
        Hostile{"Smpte", [] { return Midi(0, 1, 0xE728, NoteOnOff(60, 96)); }, "smpte.mid",
                Bgmc + " --midi %IN% %OUT%", "smpte.mid: counts time in SMPTE frames, not beats"},
        Hostile{"HeaderClaims60000Tracks", [] { return Midi(1, 60000, 96, NoteOnOff(60, 96)); },
                "tracks.mid", Bgmc + " --midi %IN% %OUT%",
                "tracks.mid: the header announces 60000 track(s) and the file holds 1"},
        Hostile{"MoreTracksThanRead", [] { return Midi(1, 300, 96, NoteOnOff(60, 96), 300); },
                "many.mid", Bgmc + " --midi %IN% %OUT%",
                "many.mid: 300 tracks; at most 256 are read"},
        Hostile{"DivisionOneHugeDelta",
                [] {
                    // With one pulse to the beat, each pulse becomes 240 ticks: 268,435,455 * 240
                    // = 64,424,509,200. The product does not fit in 32 bits, so the exact figure
                    // in the message also checks the arithmetic.
                    return Midi(0, 1, 1,
                                std::string("\x00\x90\x3c\x64", 4) + VarLength(0x0FFFFFFF) +
                                    std::string("\x80\x3c\x00", 3));
                },
                "delta.mid", Bgmc + " --midi %IN% %OUT%",
                "delta.mid: pulse 268435455 lies 64424509200 ticks into the song, past the "
                "16777216 (69,905 beats) an imported song may last"},
        Hostile{"StatusByteInsideANote",
                [] { return Midi(0, 1, 96, std::string("\x00\x90\x3c\xE4", 4)); }, "bad.mid",
                Bgmc + " --midi %IN% %OUT%", "bad.mid: track 1 is damaged at byte 4 of its data"},
        Hostile{"MoreNoteTimesThanASongHolds",
                [] { return Midi(0, 1, 12, Repeat(NoteOnOff(60, 1), 200'000)); }, "dense.mid",
                Bgmc + " --midi %IN% %OUT%",
                "dense.mid: notes start at more than 196,608 different times"},
        Hostile{"MoreEventsThanRead",
                [] {
                    // Only the first event carries the status byte 0xB0; the rest rely on running
                    // status and take three bytes each. That makes 600,001 controller events in
                    // about 1.8 MB.
                    return Midi(0, 1, 96,
                                std::string("\x00\xB0\x07\x64", 4) +
                                    Repeat(std::string("\x00\x07\x64", 3), 600'000));
                },
                "events.mid", Bgmc + " --midi %IN% %OUT%",
                "events.mid: more than 500,000 events; at most that many are read"},
        Hostile{"MidiIsDevZero", nullptr, "/dev/zero", Bgmc + " --midi %IN% %OUT%",
                "bgmc: /dev/zero: a device, not a file"},
        Hostile{"MidiIsAFifo", nullptr, "a-fifo", Bgmc + " --midi %IN% %OUT%",
                "bgmc: a-fifo: a FIFO (named pipe), not a file"},
        Hostile{"MidiIsItsOwnOutput", [] { return Midi(0, 1, 96, NoteOnOff(60, 96)); }, "a.mid",
                Bgmc + " --midi %IN% %IN%", "a.mid: the same file as the input"}),
    [](const auto& row) { return std::string(row.param.name); });

// No out.wav or out.dro exists beforehand, so the comparison also catches an output created before
// the input was refused.
INSTANTIATE_TEST_SUITE_P(
    Bgmplay, SongToolHostileInput,
    testing::Values(Hostile{"CheckDevZero", nullptr, "/dev/zero", Bgmplay + " --check %IN%",
                            "bgmplay: /dev/zero: a device, not a file"},
                    Hostile{"CheckFifo", nullptr, "a-fifo", Bgmplay + " --check %IN%",
                            "bgmplay: a-fifo: a FIFO (named pipe), not a file"},
                    Hostile{"WavOfAFifo", nullptr, "a-fifo", Bgmplay + " --wav out.wav %IN%",
                            "bgmplay: a-fifo: a FIFO (named pipe), not a file"},
                    Hostile{"DroOfAFolder", nullptr, "a-folder", Bgmplay + " --dro out.dro %IN%",
                            "bgmplay: a-folder: a folder, not a file"},
                    Hostile{"WavOverItsSong", [] { return ReadAll(KUVO_RUN_DIR "/Kuvo.BGM"); },
                            "song.BGM", Bgmplay + " --wav %IN% %IN%",
                            "song.BGM: the same file as the input"}),
    [](const auto& row) { return std::string(row.param.name); });

// A song written to a full disk: the old song stays, and the reason is said.
TEST(SongToolFullDisk, TheOldSongStaysAndTheReasonIsSaid) {
    SmallDisk disk("song-disk");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    WriteAll(disk.Folder() / "Kuvo.BGM", "the old song");
    // The old song is written while there is still room, and the snapshot follows the filling so
    // that it describes the full disk.
    disk.Fill(1024);
    const auto before = Entries(disk.Folder());
    const auto run = RunTool(Bgmc + " " + Score + " " + (disk.Folder() / "Kuvo.BGM").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Kuvo.BGM: cannot write: No space left on device"), std::string::npos)
        << run.err;
    ExpectUnchanged(before, disk.Folder(), "full disk");
    // The first run must have changed nothing, so the same snapshot serves again. Here there is no
    // old file to keep, and a partly written out.wav would show as a new entry.
    const auto wav = RunTool(Bgmplay + " --seconds 2 --wav " +
                             (disk.Folder() / "out.wav").string() + " " KUVO_RUN_DIR "/Kuvo.BGM");
    EXPECT_EQ(wav.status, 1);
    EXPECT_NE(wav.err.find("out.wav: cannot write: No space left on device"), std::string::npos)
        << wav.err;
    ExpectUnchanged(before, disk.Folder(), "full disk, WAV");
}

}  // namespace
