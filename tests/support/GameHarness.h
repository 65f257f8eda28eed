// SPDX-License-Identifier: GPL-2.0-or-later
// The whole program on the headless machine: a HeadlessHost with its audio chain, the current
// directory moved to a folder of data files for the run, keys fed from the keyboard poll, and
// the emulated clock advanced as the program polls, so the song plays while the game runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "platform/SoundSystem.h"
#include "screen/Keyboard.h"

namespace gamesupport {

// The folder the build writes KUVO.DAT, the fonts and the song into.
std::filesystem::path DataDirectory();
constexpr std::initializer_list<const char*> DataFiles = {"KUVO.DAT", "Ascii.Fnt", "GHan10.Fnt",
                                                          "Kuvo.BGM"};
// Creates `folder` (emptied first) and copies the named data files into it from DataDirectory().
void PrepareDataFolder(const std::filesystem::path& folder,
                       std::initializer_list<const char*> names = DataFiles);

// Thrown by Stop() from a poll hook: ends the run where the program stands.
struct RunStopped {};
[[noreturn]] void Stop();

enum class RunEnd {
    Exited,   // the program returned or left through ExitProgram: exitCode holds the code
    Starved,  // it waited for a key that never came
    Stopped,  // a poll hook called Stop()
};

struct RunResult {
    RunEnd end = RunEnd::Exited;
    int exitCode = 0;
    std::string output;            // standard output of the run
    std::uint64_t pictures = 0;    // pictures presented (frames, menus, boxes)
    std::uint64_t interrupts = 0;  // timer interrupts delivered
};

struct HarnessOptions {
    std::filesystem::path folder = DataDirectory();  // the run's current directory
    bool soundDevices = true;                // the OPL2 and the Sound Blaster DSP on the bus
    std::uint32_t timeOfDay = 12345;         // seeds the map
    std::uint64_t samplesPerPoll = 0;        // emulated time that passes on each keyboard poll
    std::chrono::microseconds pollPause{0};  // real time each keyboard poll waits
    std::uint64_t starvationPolls = 10000;
};

// One keystroke of a typist.
struct TypedKey {
    KeyCode key = 0;
    int pausePolls = 0;      // further empty polls to wait before typing it
    bool typeAhead = false;  // the next key follows at once, before the program looks
};
// The typist's keys: the next one, or nothing when the player is done.
using KeySource = std::function<std::optional<TypedKey>()>;

// What the typist does when its keys are used up.
enum class AfterKeys {
    Stop,  // stops the run where the program stands
    Quit,  // closes whatever menu or box is open and chooses quit from the command menu, over
           // again if a key got discarded on the way, and stops the run only if that fails
};

class GameHarness {
  public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    platform::HeadlessHost& Host() { return host_; }
    platform::SoundSystem& Sound() { return sound_; }

    // Runs after the clock advanced on every keyboard poll; may push keys or call Stop().
    void OnPoll(std::function<void()> hook) { pollHook_ = std::move(hook); }
    // Into the BIOS buffer, with the scan code a keyboard sends with it. False when it was full.
    bool PushKey(KeyCode key);
    // Keys typed one at a time by a player who waits for the program: the next key goes in
    // once the program has polled twice in a row and found the buffer empty, so the discard of
    // typed-ahead keys never eats one (unless a key asks to be typed ahead). Installs the
    // poll hook; every Run starts the way out afresh, and goes on taking keys from `source`.
    void Type(KeySource source, AfterKeys after);
    void TypeKeys(std::vector<KeyCode> keys, AfterKeys after = AfterKeys::Stop);

    // Puts the program's state back as at process start, then runs `program` (by default the
    // whole program entry) and reports how it ended.
    RunResult Run(const std::function<int()>& program = {});

  private:
    // From the source, then the way out when it is done and `after` says so.
    std::optional<TypedKey> NextTypedKey();

    platform::HeadlessHost host_;
    platform::SoundSystem sound_;
    std::filesystem::path previousDirectory_;
    HarnessOptions options_;

    std::function<void()> pollHook_;
    KeySource source_;
    AfterKeys after_ = AfterKeys::Stop;
    bool sourceDone_ = false;
    std::size_t quitKeysTyped_ = 0;
    std::optional<TypedKey> upcoming_;
    int emptyPolls_ = 0;
};

}  // namespace gamesupport
