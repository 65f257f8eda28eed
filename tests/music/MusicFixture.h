// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh headless PC for each music test, with its audio chain, and the music module's state
// put back as at program start afterwards.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "music/Sequencer.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"
#include "platform/HeadlessHost.h"
#include "platform/HeapBudget.h"
#include "platform/SoundSystem.h"

namespace musictest {

inline void ResetMusicState() {
    if (SongLoaded) {
        if (SoundDevice == SoundDeviceType::None) SoundDevice = SoundDeviceType::SoundBlaster;
        StopSong();
    }
    SoundDevice = SoundDeviceType::None;
    TickRoutine = nullptr;
    PreviousTimerHandler = nullptr;
    FullPeriod = 0;
    TickDivisor = 0;
    DivisorAccumulator = 0;
    TickCountdown = 0;
    TickBusy = 0;
    LastTempoDivisor = 0;
    PlayPosition = 0;
    platform::SetHeapBudget(platform::ConventionalHeapBytes);
}

class MusicMachine {
  public:
    explicit MusicMachine(bool soundDevices = true) {
        ResetMusicState();
        if (!platform::SoundSystem::Exists()) {
            ownSound_.emplace(host.GetMachine().Ports(), host.GetMachine().Processor());
        }
        if (soundDevices) Sound().AttachSoundDevices();
        TickRoutine = PlayNextEvent;  // as detection binds it, whatever it finds
    }
    ~MusicMachine() { ResetMusicState(); }

    platform::SoundSystem& Sound() { return platform::SoundSystem::Current(); }
    platform::PortMap& Ports() { return host.GetMachine().Ports(); }

    // The register writes that reached the chip's ports, as (register, value) pairs.
    std::vector<std::pair<int, int>> OplWrites() const {
        std::vector<std::pair<int, int>> writes;
        int reg = -1;
        for (const platform::PortAccess& a : host.PortTrace()) {
            if (!a.write) continue;
            if (a.port == 0x388) reg = a.value;
            if (a.port == 0x389) writes.push_back({reg, a.value});
        }
        return writes;
    }

    platform::HeadlessHost host;

  private:
    std::optional<platform::SoundSystem> ownSound_;
};

// Builds a song file: header, stored-event records (each given in file layout) and the stream.
inline std::vector<std::uint8_t> SongBytes(const std::vector<std::vector<std::uint8_t>>& records,
                                           const std::vector<std::uint8_t>& stream,
                                           std::int16_t tempo = 100, std::uint8_t rhythm = 0) {
    std::vector<std::uint8_t> bytes(25, 'x');
    bytes.push_back(rhythm);
    bytes.push_back(static_cast<std::uint8_t>(tempo & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(tempo) >> 8));
    bytes.push_back(static_cast<std::uint8_t>(records.size() & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(records.size() >> 8));
    for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

inline void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace musictest
