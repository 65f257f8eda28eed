// SPDX-License-Identifier: GPL-2.0-or-later
// bgmplay: plays, renders or checks a .BGM song through the game's own sequencer, timer
// service and emulated OPL2.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "music/Song.h"
#include "music/SongCheck.h"
#include "music/SoundDevice.h"
#include "platform/Platform.h"
#include "platform/SoundSystem.h"
#include "tools/bgmc/CommandLine.h"
#include "tools/bgmplay/DroExport.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

// Reads the command line, makes sure that the song can be read, and hands it to one of four jobs,
// whose result becomes the exit code. Checking works on the file's bytes alone, while the other
// jobs start the song on an OfflineChain. The WAV and DRO jobs render as fast as they can on the
// calling thread; playing leaves the rendering to the audio callback and just reports progress. In
// all three, a `seconds` of 0 stands for one whole pass.
constexpr const char* Usage =
    "usage: bgmplay [--wav FILE | --dro FILE | --check] [--seconds N] SONG.BGM\n";

constexpr double RateHz = platform::OplSampleRateHz;
// The limit for a pass rendered to WAV, so that a song which never meets its end marker still
// comes to an end.
constexpr double LongestPassSeconds = 30 * 60;

int Check(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (std::string fault = files::ReadInputFile(fileName, files::MaxDataFileBytes, bytes);
        !fault.empty()) {
        std::cerr << "bgmplay: " << fault << "\n";
        return 1;
    }
    const SongProblem problem = CheckSongFile(bytes);
    if (problem.fault != SongFault::None) {
        std::cout << fileName << ": " << SongFaultText(problem.fault);
        // A place is printed for every fault except a file cut short outside a stored event.
        // Inside a record, `where` is shown as the event's number, otherwise as an offset into the
        // event data.
        if (problem.fault != SongFault::TruncatedFile || problem.inRecord) {
            std::cout << (problem.inRecord ? " (stored event " : " (event data offset ")
                      << problem.where << ")";
        }
        std::cout << "\n";
        return 1;
    }
    // Low byte first and signed: bytes 78 00 in hexadecimal are a tempo of 120, reported as about
    // 480 ticks a second, while FF FF would be -1. The header is read here only after the check
    // has passed.
    const int tempo = static_cast<std::int16_t>(bytes[26] | bytes[27] << 8);
    std::cout << fileName << ": ok, " << bytes.size() << " bytes, tempo " << tempo << " (about "
              << 4 * tempo << " ticks a second), " << (bytes[28] | bytes[29] << 8)
              << " stored events, rhythm mode " << (bytes[25] != 0 ? "on" : "off") << "\n";
    // A song can be well formed and still too large for the game's heap with the margin added.
    // That earns a note, and the result stays 0.
    const std::int32_t needed = static_cast<std::int32_t>(bytes.size()) + SongMemoryMargin;
    if (needed > platform::ConventionalHeapBytes) {
        std::cout << "note: the game's heap of " << platform::ConventionalHeapBytes
                  << " bytes cannot load it beside the game\n";
    }
    return 0;
}

int RenderWav(const std::string& fileName, const std::string& wavName, double seconds) {
    bgmplay::OfflineChain chain;
    if (!chain.Start(fileName)) {
        std::cerr << "bgmplay: " << fileName << " does not load (try --check)\n";
        return 1;
    }
    std::vector<std::int16_t> samples;
    if (seconds > 0) {
        // Render fills exactly the span it is given, so the vector gets its full length first: 2
        // seconds at 49,716 Hz are 99,432 samples.
        samples.resize(static_cast<std::size_t>(seconds * RateHz));
        chain.Render(samples);
    } else {
        chain.RenderPass(static_cast<std::uint64_t>(LongestPassSeconds * RateHz), &samples);
    }
    if (std::string fault = bgmplay::WriteWav(wavName, samples, platform::OplSampleRateHz);
        !fault.empty()) {
        std::cerr << "bgmplay: " << fault << "\n";
        return 1;
    }
    const bgmplay::Levels levels = bgmplay::MeasureLevels(samples);
    std::printf("%s: %.1f s, peak %.1f dBFS, RMS %.1f dBFS, %zu samples at full scale\n",
                wavName.c_str(), static_cast<double>(samples.size()) / RateHz,
                bgmplay::Decibels(levels.peak), bgmplay::Decibels(levels.rms), levels.clipped);
    return 0;
}

// Draws nine places, one per channel, with the channel's digit if its bit is set and a dot if not:
// bits 0 and 3 give "0..3.....".
std::string ChannelList(platform::SoundSystem& sound) {
    std::string text;
    const std::uint16_t keyed = sound.KeyedChannels();
    for (int c = 0; c < 9; ++c) {
        text += (keyed & 1 << c) != 0 ? static_cast<char>('0' + c) : '.';
    }
    // In register 0xBD of the OPL2, bit 5 turns rhythm mode on and bits 4 to 0 key bass drum,
    // snare, tom, cymbal and hi-hat. A value of 0x31 prints "bd", three pairs of dots and "hh".
    const std::uint8_t rhythm = sound.OplRegister(0xBD);
    if ((rhythm & 0x20) != 0) {
        static const char* const drums[5] = {"hh", "cy", "tt", "sd", "bd"};
        text += ' ';
        for (int d = 4; d >= 0; --d) text += (rhythm & 1 << d) != 0 ? drums[d] : "..";
    }
    return text;
}

int Play(const std::string& fileName, double seconds) {
    // The chain's machine, without rendering here: the audio callback renders.
    bgmplay::OfflineChain chain;
    platform::SoundSystem& sound = chain.Sound();
    // The chain's constructor has attached the devices already; they are taken off again before
    // the real output is opened.
    sound.DetachSoundDevices();
    if (!platform::OpenSound()) {
        std::cerr << "bgmplay: no sound device (try --wav)\n";
        return 1;
    }
    // The constructor's detection ran before the devices were detached and the output opened, so
    // it is repeated for the present state.
    DetectSoundDevice();
    if (!chain.Start(fileName)) {
        // From here on the output is open, so each way out has to close it.
        platform::CloseSound();
        std::cerr << "bgmplay: " << fileName << " does not load (try --check)\n";
        return 1;
    }
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The sequencer moves the position from the interrupt: read it with interrupts off.
        platform::DisableInterrupts();
        // Position and size are copied together, and the slow printing waits until interrupts are
        // on again.
        const std::int32_t position = PlayPosition;
        const std::int32_t size = EventDataSize;
        platform::EnableInterrupts();
        const double t = static_cast<double>(sound.SamplesRendered()) / RateHz;
        // The carriage return redraws the same line, and the blanks at its end cover what a longer
        // one left. A time of 75.3 seconds shows as 1:15.3.
        std::printf("\r%4d:%04.1f  position %6d / %-6d  keyed %s   ", static_cast<int>(t) / 60,
                    t - 60 * (static_cast<int>(t) / 60), position, size,
                    ChannelList(sound).c_str());
        std::fflush(stdout);
        // Time is counted in rendered samples, not by the clock. It is looked at about every 100
        // ms, so playing may run on a little past the end asked for.
        if (seconds > 0 ? t >= seconds : chain.PassEnded()) break;
    }
    std::printf("\n");
    // The song is stopped while the output is still open, and the output closed after it.
    StopSong();
    platform::CloseSound();
    return 0;
}

// An error covers both a song that does not load and a file that cannot be saved; the text comes
// from ExportDro.
int RenderDro(const std::string& fileName, const std::string& droName, double seconds) {
    const bgmplay::DroResult result = bgmplay::ExportDro(fileName, droName, seconds);
    if (!result.error.empty()) {
        std::cerr << "bgmplay: " << result.error << "\n";
        return 1;
    }
    std::printf("%s: %.1f s, %zu register writes\n", droName.c_str(), result.seconds,
                result.writes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Plays, renders, exports or checks a .BGM song through the game's own sequencer, "
        "timer service and emulated OPL2. With no option it plays the song on the sound "
        "device, one pass or N seconds, with a line showing the time, the play position "
        "and the keyed channels.",
        "bgmplay"};
    songtool::AddVersion(app);
    std::string song;
    std::string wav;
    std::string dro;
    double seconds = 0;
    bool check = false;
    auto* wavOption = app.add_option("--wav", wav,
                                     "render one pass (or N seconds) to a mono 16-bit WAV at "
                                     "49,716 Hz, faster than real time, and report its levels");
    auto* droOption = app.add_option("--dro", dro,
                                     "write the register writes of one pass (or N seconds) as "
                                     "a DRO 2.0 file for other OPL players");
    auto* checkOption = app.add_flag("--check", check,
                                     "check the file by the player's rules and say what is wrong");
    // With the next line this rules out each pair of the three options, so at most one job is
    // chosen.
    wavOption->excludes(droOption)->excludes(checkOption);
    droOption->excludes(checkOption);
    app.add_option("--seconds", seconds, "play, render or export N seconds instead of one pass")
        ->check([](const std::string& text) {
            // An empty string accepts the value. Text without a number makes stod throw, and falls
            // through to the same message as zero or a negative number. A `seconds` of 0 thus
            // means that the option was not given.
            try {
                if (std::stod(text) > 0) return std::string();
            } catch (const std::exception&) {
            }
            return std::string("wants a positive number");
        });
    app.add_option("SONG", song, "the .BGM file")->required();
    // A status means that the program ends here; without one it goes on with the parsed options.
    if (const auto status = songtool::Parse(app, Usage, argc, argv)) return *status;
    // Done before any output is opened, so that the song cannot be overwritten by its own
    // rendering.
    for (const std::string* output : {&wav, &dro}) {
        if (std::string fault = files::OutputIsAnInput(*output, {song}); !fault.empty()) {
            std::cerr << "bgmplay: " << fault << "\n";
            return 1;
        }
    }
    // The game's loader takes only a regular song file too, but says no more than that it
    // cannot find it: what is no song file is named here first.
    std::vector<std::uint8_t> bytes;
    if (std::string fault = files::ReadInputFile(song, files::MaxDataFileBytes, bytes);
        !fault.empty()) {
        std::cerr << "bgmplay: " << fault << "\n";
        return 1;
    }
    try {
        if (check) return Check(song);
        if (!wav.empty()) return RenderWav(song, wav, seconds);
        if (!dro.empty()) return RenderDro(song, dro, seconds);
        return Play(song, seconds);
    } catch (const platform::ProgramExit& exit) {
        // A short read stops the run time (error 100), as it would stop the game.
        return exit.code;
    }
}
