// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/support/GameHarness.h"

#include <thread>

#include "game/Game.h"
#include "platform/Platform.h"
#include "tests/support/ProgramState.h"

namespace gamesupport {

namespace {

// The scan code a keyboard sends with each ASCII key the game knows; others get none.
std::uint8_t ScanCodeOf(KeyCode key) {
    switch (key) {
        case KeyEsc:
            return platform::scan::Esc;
        case KeyEnter:
            return platform::scan::Enter;
        case KeySpace:
            return platform::scan::Space;
        default:
            return 0;
    }
}

}  // namespace

std::filesystem::path DataDirectory() {
    return KUVO_RUN_DIR;
}

void PrepareDataFolder(const std::filesystem::path& folder,
                       std::initializer_list<const char*> names) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* name : names) {
        std::filesystem::copy_file(DataDirectory() / name, folder / name);
    }
}

void Stop() {
    throw RunStopped{};
}

GameHarness::GameHarness(HarnessOptions options)
    : sound_(host_.GetMachine().Ports(), host_.GetMachine().Processor()),
      previousDirectory_(std::filesystem::current_path()),
      options_(std::move(options)) {
    if (options_.soundDevices) sound_.AttachSoundDevices();
    host_.SetTimeOfDay(options_.timeOfDay);
    host_.SetStarvationPolls(options_.starvationPolls);
    host_.OnKeyboardPoll([this] {
        if (options_.samplesPerPoll != 0) sound_.AdvanceSamples(options_.samplesPerPoll);
        if (options_.pollPause.count() != 0) std::this_thread::sleep_for(options_.pollPause);
        if (pollHook_) pollHook_();
    });
    std::filesystem::current_path(options_.folder);
}

GameHarness::~GameHarness() {
    // While the machine still exists: a song may still hold the timer.
    ResetProgramState();
    std::error_code ignored;
    std::filesystem::current_path(previousDirectory_, ignored);
}

bool GameHarness::PushKey(KeyCode key) {
    if (key >= 0x100) return host_.PushExtendedKey(static_cast<std::uint8_t>(key - 0x100));
    return host_.PushKey(static_cast<std::uint8_t>(key), ScanCodeOf(key));
}

void GameHarness::Type(KeySource source, AfterKeys after) {
    source_ = std::move(source);
    after_ = after;
    sourceDone_ = false;
    quitKeysTyped_ = 0;
    upcoming_.reset();
    emptyPolls_ = 0;
    OnPoll([this] {
        if (host_.GetMachine().Keyboard().Size() != 0) {
            emptyPolls_ = 0;
            return;
        }
        if (!upcoming_) upcoming_ = NextTypedKey();
        if (!upcoming_) Stop();
        if (++emptyPolls_ < 2 + upcoming_->pausePolls) return;
        emptyPolls_ = 0;
        for (;;) {
            const bool typeAhead = upcoming_->typeAhead;
            PushKey(upcoming_->key);
            upcoming_ = NextTypedKey();
            if (!typeAhead || !upcoming_) break;
        }
    });
}

void GameHarness::TypeKeys(std::vector<KeyCode> keys, AfterKeys after) {
    Type(
        [keys = std::move(keys), next = std::size_t{0}]() mutable -> std::optional<TypedKey> {
            if (next == keys.size()) return std::nullopt;
            return TypedKey{keys[next++]};
        },
        after);
}

std::optional<TypedKey> GameHarness::NextTypedKey() {
    if (!sourceDone_) {
        if (auto key = source_ ? source_() : std::nullopt) return key;
        sourceDone_ = true;
    }
    if (after_ != AfterKeys::Quit) return std::nullopt;
    // Enter four times closes the about box or takes a menu line, leaving the program reading
    // a key for a turn whatever it did before; then Esc opens the command menu, three times
    // Down passes the options line to quit, and Enter chooses it. A key can be lost to the
    // discard that follows an arrow closing the about box, so the way out is typed again.
    constexpr KeyCode WayOut[] = {KeyEnter, KeyEnter, KeyEnter, KeyEnter, KeyEsc,
                                  KeyDown,  KeyDown,  KeyDown,  KeyEnter};
    constexpr std::size_t Attempts = 4;
    if (quitKeysTyped_ == std::size(WayOut) * Attempts) return std::nullopt;
    return TypedKey{WayOut[quitKeysTyped_++ % std::size(WayOut)]};
}

RunResult GameHarness::Run(const std::function<int()>& program) {
    ResetProgramState();
    host_.ClearStandardOutput();
    host_.GetMachine().Keyboard().Clear();
    quitKeysTyped_ = 0;
    upcoming_.reset();
    emptyPolls_ = 0;
    const std::uint64_t picturesBefore = host_.PicturesStarted();
    const std::uint64_t interruptsBefore = sound_.InterruptsDelivered();
    RunResult result;
    try {
        result.exitCode = program ? program() : ProgramEntry();
        result.end = RunEnd::Exited;
    } catch (const platform::ProgramExit& exit) {
        result.end = RunEnd::Exited;
        result.exitCode = exit.code;
    } catch (const platform::HeadlessHost::Starved&) {
        result.end = RunEnd::Starved;
    } catch (const RunStopped&) {
        result.end = RunEnd::Stopped;
    }
    result.output = host_.StandardOutput();
    result.pictures = host_.PicturesStarted() - picturesBefore;
    result.interrupts = sound_.InterruptsDelivered() - interruptsBefore;
    return result;
}

}  // namespace gamesupport
