// SPDX-License-Identifier: GPL-2.0-or-later
// The capture keys' work: a screenshot, a WAV capture of the sound heard and a DRO capture of
// the FM chip's register writes, each saved as the next numbered file of the capture folder.
// Every call returns the one line to tell the player (on standard error and, briefly, in the
// window title, and on screen with the capture's folder).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Captures.h"

namespace platform {

class Machine;
class SoundSystem;

class Recorder {
  public:
    struct Note {
        std::string line;    // for standard error
        std::string title;   // shorter, for the window title
        std::string screen;  // for the on-screen notice: the title and, for a file, its folder
    };

    explicit Recorder(std::string folder);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    Note Screenshot(Machine& machine);
    // Start when idle, stop and save when running. `sound` is null without an audio device.
    Note ToggleWav(bool soundOpen, int rateHz);
    Note ToggleDro(SoundSystem* sound);
    // Moves the sound heard since the last call into the WAV file.
    void Drain();
    // Saves the captures still running (the program is ending).
    std::vector<Note> Finish(SoundSystem* sound);

    bool WavRunning() const { return wav_.IsOpen(); }
    bool DroRunning() const { return dro_ != nullptr; }

  private:
    struct DroCapture;
    Note StopWav();
    Note StopDro(SoundSystem& sound);

    CaptureFolder folder_;
    WavFile wav_;
    std::string wavPath_;
    std::unique_ptr<DroCapture> dro_;
};

}  // namespace platform
