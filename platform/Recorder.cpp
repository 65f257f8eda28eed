// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Recorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Dro.h"
#include "platform/DataFiles.h"
#include "platform/Machine.h"
#include "platform/SoundOutput.h"
#include "platform/SoundSystem.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the captures and words a note for each outcome. A capture first claims a file name in the
// folder, then taps the sound chain. WAV samples go to the file in pieces, whenever Drain is
// called, while FM register writes pile up in memory and are written in one go at the stop. Each
// toggle uses the open WAV file or the held DroCapture to tell a stop from a start, and Finish
// stops what still runs.
std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The folder a file went to, as a player reads it: the home folder as ~.
std::string FolderForPlayer(const std::string& path) {
    const auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const char* home = std::getenv("HOME");
    // The slash after the home folder keeps /home/ab from matching a home of /home/a;
    // /home/a/captures becomes ~/captures.
    if (home != nullptr && *home != '\0' &&
        (folder == home || folder.starts_with(std::string(home) + "/")))
        folder = "~" + folder.substr(std::strlen(home));
    return folder;
}

// A note about a file: the screen says which and where, which the title has no room for.
Recorder::Note AboutFile(std::string line, std::string title, const std::string& path,
                         const std::string& onScreen) {
    return {std::move(line), std::move(title), onScreen + "\nin " + FolderForPlayer(path)};
}

// Call it once the file is completely written, because the size in the note is taken from the file
// itself.
Recorder::Note Saved(const std::string& path, const std::string& what, Clock::time_point start) {
    return AboutFile("saved " + path + " (" + WithThousands(FileBytes(path)) + " bytes" + what +
                         ", written in " + std::to_string(MsSince(start)) + " ms)",
                     "saved " + BaseName(path), path, "saved " + BaseName(path));
}

Recorder::Note Failed(const std::string& error) {
    return {error, "capture failed", "capture failed: " + error};
}

std::string Seconds(std::uint64_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(samples) / OplSampleRateHz);
    return text;
}

// The registers that hold an OPL2's state, in an order that sets a voice up before it sounds:
// the operators and channels first, then the drums, the key-ons last.
std::vector<std::uint8_t> StateRegisters() {
    const auto keyOn = [](int reg) { return reg >= 0xB0 && reg <= 0xB8; };
    std::vector<std::uint8_t> regs;
    for (int reg = 0; reg < 256; ++reg) {
        // The drum register and the key-on registers, 0xB0 to 0xB8 for the nine channels, are held
        // back here and appended below, so no voice is keyed before its other registers are set.
        if (dro::ShapesOpl2Sound(static_cast<std::uint8_t>(reg)) && !keyOn(reg) && reg != 0xBD) {
            regs.push_back(static_cast<std::uint8_t>(reg));
        }
    }
    regs.push_back(0xBD);
    for (int reg = 0xB0; reg <= 0xB8; ++reg) regs.push_back(static_cast<std::uint8_t>(reg));
    return regs;
}

}  // namespace

// A running FM capture. The tap writes into it through a plain pointer, so it must stay alive
// until ClearOplWriteTap has returned.
struct Recorder::DroCapture {
    struct Write {
        std::uint64_t sample = 0;
        std::uint8_t reg = 0;
        std::uint8_t value = 0;
    };
    std::string path;
    SoundSystem::OplTapStart start;
    // Filled by the tap, under the sound chain's lock, until the tap is taken out.
    std::vector<Write> writes;
};

Recorder::Recorder(std::string folder) : folder_(std::move(folder)) {}
// Defined here because the header only declares DroCapture, and the unique_ptr needs the complete
// type to delete it.
Recorder::~Recorder() = default;

Recorder::Note Recorder::Screenshot(Machine& m) {
    if (!m.Display().GraphicsMode())
        return {"no picture to capture yet", "no picture yet", "no picture to capture yet"};
    const auto start = Clock::now();
    std::string error;
    const std::string path = folder_.Claim("png", error);
    if (path.empty()) return Failed(error);
    if (std::string e = SaveScreenshot(path, m.Display(), m.Dac()); !e.empty()) {
        // Claiming the name has already created the file, so a failed save would leave a useless
        // one behind.
        std::remove(path.c_str());
        return Failed(e);
    }
    return Saved(path, "", start);
}

Recorder::Note Recorder::ToggleWav(bool soundOpen, int rateHz) {
    if (wav_.IsOpen()) return StopWav();
    if (!soundOpen)
        return {"no audio device; no sound to capture", "no sound to capture", "no audio device"};
    std::string error;
    wavPath_ = folder_.Claim("wav", error);
    if (wavPath_.empty()) return Failed(error);
    if (std::string e = wav_.Open(wavPath_, rateHz); !e.empty()) return Failed(e);
    // The tap starts only once the file is open, so a failed open leaves no tap running.
    StartSoundTap();
    return AboutFile("capturing the sound to " + wavPath_ + " (Ctrl+F6 stops)", "capturing sound",
                     wavPath_, "capturing sound to " + BaseName(wavPath_));
}

Recorder::Note Recorder::StopWav() {
    const auto start = Clock::now();
    // The order matters: the tap ends first, the last drain then fetches what it still holds, and
    // only after that is the file closed. Draining first would lose sound that arrives between the
    // two calls.
    StopSoundTap();
    Drain();
    const std::uint64_t samples = wav_.Samples();
    if (std::string e = wav_.Close(); !e.empty()) return Failed(e);
    return Saved(wavPath_, ", " + Seconds(samples), start);
}

void Recorder::Drain() {
    // With no WAV file open the tap is left alone, so this may be called at any time.
    if (!wav_.IsOpen()) return;
    const std::vector<std::int16_t> samples = TakeSoundTap();
    wav_.Append(samples);
}

Recorder::Note Recorder::ToggleDro(SoundSystem* sound) {
    // Stopping needs the sound system as well, since the tap has to be taken out of it. Without
    // one, a running capture stays as it is and the player gets the no-device note.
    if (sound != nullptr && dro_ != nullptr) return StopDro(*sound);
    if (sound == nullptr || !sound->SoundDevicesAttached()) {
        return {"no audio device; no FM chip to capture", "no FM chip", "no audio device"};
    }
    std::string error;
    auto capture = std::make_unique<DroCapture>();
    capture->path = folder_.Claim("dro", error);
    if (capture->path.empty()) return Failed(error);
    // The tap needs an address that outlasts this function. Moving the unique_ptr into dro_ later
    // hands over ownership but leaves the object where it is, so the pointer stays good.
    DroCapture* into = capture.get();
    // The returned start holds the sample position and the register values from which the capture
    // begins; StopDro builds the file's opening from them.
    capture->start =
        sound->SetOplWriteTap([into](std::uint64_t sample, std::uint8_t reg, std::uint8_t value) {
            into->writes.push_back({sample, reg, value});
        });
    // Built before the move below, which leaves capture empty and its path out of reach.
    Note note =
        AboutFile("capturing the FM registers to " + capture->path + " (Ctrl+Alt+F7 stops)",
                  "capturing FM", capture->path, "capturing FM to " + BaseName(capture->path));
    dro_ = std::move(capture);
    return note;
}

Recorder::Note Recorder::StopDro(SoundSystem& sound) {
    const auto started = Clock::now();
    // Taken out before the writes are read, so the tap no longer adds to the list while it is
    // walked. The returned position marks the end of the capture.
    const std::uint64_t end = sound.ClearOplWriteTap();
    // Taking the capture out of dro_ at once means the recorder is idle again even if the save
    // fails, and the next toggle starts a new capture.
    const std::unique_ptr<DroCapture> capture = std::move(dro_);
    const std::uint64_t first = capture->start.sample;
    dro::Writer writer(OplSampleRateHz);
    // The chip as it stood when the capture began, so the file plays from a reset chip.
    for (const std::uint8_t reg : StateRegisters()) {
        // Registers at zero are skipped, since a reset chip already holds zero there. The others
        // are all written at time 0, ahead of the captured writes.
        if (capture->start.registers[reg] != 0) writer.Add(0, reg, capture->start.registers[reg]);
    }
    // Times are counted from the start of the capture: with first at 48,000, a write at sample
    // 48,500 lands at 500.
    for (const auto& w : capture->writes) writer.Add(w.sample - first, w.reg, w.value);
    // The end is given separately so that the time after the last write, when notes may still
    // sound, is part of the length.
    writer.End(end - first);
    if (std::string e = writer.Save(capture->path); !e.empty()) {
        std::remove(capture->path.c_str());  // the empty file that claimed the name
        return Failed(e);
    }
    return Saved(capture->path,
                 ", " + WithThousands(writer.WriteCount()) + " writes, " + Seconds(end - first),
                 started);
}

// Call it while the sound system still exists, as the FM capture can be saved only through it;
// with a null sound that capture is passed over without a note. The list is empty when nothing was
// running.
std::vector<Recorder::Note> Recorder::Finish(SoundSystem* sound) {
    std::vector<Note> notes;
    if (wav_.IsOpen()) notes.push_back(StopWav());
    if (dro_ != nullptr && sound != nullptr) notes.push_back(StopDro(*sound));
    return notes;
}

}  // namespace platform
