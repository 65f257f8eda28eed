#include "tests/support/GameHarness.h"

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

void GameHarness::TypeKeys(std::vector<KeyCode> keys, bool stopAfter) {
    typed_ = std::move(keys);
    typedNext_ = 0;
    stopAfterTyped_ = stopAfter;
    emptyPolls_ = 0;
    OnPoll([this] {
        if (host_.GetMachine().Keyboard().Size() != 0) {
            emptyPolls_ = 0;
            return;
        }
        if (++emptyPolls_ < 2) return;
        emptyPolls_ = 0;
        if (typedNext_ < typed_.size()) {
            PushKey(typed_[typedNext_++]);
        } else if (stopAfterTyped_) {
            Stop();
        }
    });
}

RunResult GameHarness::Run(const std::function<int()>& program) {
    ResetProgramState();
    host_.ClearStandardOutput();
    host_.GetMachine().Keyboard().Clear();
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
