// SPDX-License-Identifier: GPL-2.0-or-later
// The song played by a real second thread, as on the desktop: the audio callback's thread
// runs the timer and takes IRQ0 (and with it the sequencer) while the main thread starts and
// stops songs or plays the whole game. Meant for the ThreadSanitizer build (scripts/tsan.sh),
// where a data race between the two fails the run; elsewhere it checks the hand-over itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "common/ShortString.h"
#include "music/Sequencer.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "music/TimerService.h"
#include "platform/BiosClock.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "platform/SoundSystem.h"
#include "tests/support/AudioThread.h"
#include "tests/support/GameHarness.h"
#include "tests/support/ProgramState.h"

namespace {

using gamesupport::AudioThread;

std::atomic<std::uint64_t> EventsPlayed = 0;
std::uint16_t CountedEvent() {
    EventsPlayed.fetch_add(1);
    return PlayNextEvent();
}

// Waits for the audio thread to play `events` more events; false if it never does.
bool WaitForEvents(std::uint64_t events) {
    const std::uint64_t target = EventsPlayed.load() + events;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (EventsPlayed.load() < target) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// A short song that keeps changing the tempo, so the rate changes from inside the interrupt
// meet the main thread's own at start and stop.
std::vector<std::uint8_t> RestlessSong() {
    std::vector<std::uint8_t> bytes(25, 'x');
    bytes.insert(bytes.end(), {0, 200, 0, 1, 0});                         // tempo 200, one record
    bytes.insert(bytes.end(), {0x04, 0xA0, 0x44, 0xB0, 0x31, 0x01});      // note on, 1 tick
    bytes.insert(bytes.end(), {0x05, 0xE6, 0x02, 0x00, 0xB0, 0x11, 0x00,  // double rate, off
                               0x30,                                      // the record
                               0x03, 0xE6, 0x01, 0x40, 0x02,              // one and a half
                               0xFF, 0xFF});
    return bytes;
}

TEST(AudioThread, SongsStartAndStopWhileTheCallbackPlays) {
    platform::HeadlessHost host;
    platform::SoundSystem sound(host.GetMachine().Ports(), host.GetMachine().Processor());
    sound.AttachSoundDevices();
    gamesupport::ResetProgramState();
    std::filesystem::copy_file(gamesupport::DataDirectory() / "Kuvo.BGM", "Kuvo.BGM",
                               std::filesystem::copy_options::overwrite_existing);
    {
        std::ofstream out("Restless.BGM", std::ios::binary);
        const auto bytes = RestlessSong();
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    DetectSoundDevice();
    ASSERT_EQ(SoundDevice, SoundDeviceType::SoundBlaster);
    TickRoutine = CountedEvent;
    {
        AudioThread audio(sound, 16);
        for (int round = 0; round < 24; ++round) {
            const char* name = round % 2 == 0 ? "Kuvo" : "Restless";
            ASSERT_TRUE(StartSong(ShortString<255>(name))) << round;
            ASSERT_TRUE(WaitForEvents(round % 2 == 0 ? 30 : 200)) << "no events in " << round;
            StopSong();
            EXPECT_EQ(platform::GetInterruptVector(platform::TimerVector),
                      &platform::BiosClockHandler);
            EXPECT_EQ(sound.KeyedChannels(), 0) << round;
        }
        EXPECT_TRUE(audio.HeardSound());
    }
    gamesupport::ResetProgramState();
}

TEST(AudioThread, TheWholeGamePlaysBesideTheCallback) {
    gamesupport::HarnessOptions options;
    // The emulated clock runs on the audio thread alone; the game waits a little on every
    // poll, as the desktop host does to keep its pace, so that the two meet all along.
    options.pollPause = std::chrono::microseconds(200);
    gamesupport::GameHarness game(options);
    std::vector<KeyCode> keys;
    // Walks, the status window, the about box and every view, several times over.
    const std::vector<KeyCode> round = {KeyRight, KeyRight, KeyDown,  KeyEsc, KeyDown, KeyEnter,
                                        KeyLeft,  KeySpace, KeyEnter, KeyUp,  KeyEsc,  KeyDown,
                                        KeyDown,  KeyEnter, KeyLeft,  KeyUp,  KeyUp,   KeyRight};
    for (int i = 0; i < 15; ++i) keys.insert(keys.end(), round.begin(), round.end());
    game.TypeKeys(keys, gamesupport::AfterKeys::Quit);
    gamesupport::RunResult result;
    {
        AudioThread audio(game.Sound(), 16);
        result = game.Run();
        EXPECT_TRUE(audio.HeardSound());
    }
    EXPECT_EQ(result.end, gamesupport::RunEnd::Exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_GT(result.interrupts, 0u);
    EXPECT_FALSE(SongLoaded);
}

}  // namespace
