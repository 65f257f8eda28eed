// SPDX-License-Identifier: GPL-2.0-or-later
// A long session: random keys (walking, the command menu, the about box, the status window,
// changes of view, now and then quitting, which starts the program over) with the song playing
// on the emulated clock. Nothing may hang, every run must end the way the program ends, and
// memory must stay flat (the sanitizer build adds LeakSanitizer at exit).
//
// KUVO_SOAK_FRAMES sets the length (default 3,000 presented pictures); scripts/soak.sh runs
// the long version.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KUVO_SANITIZER_HEAP 1
// The sanitizer run time's own count of what is allocated (its allocator_interface.h, which
// not every compiler ships).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/World.h"
#include "tests/support/GameHarness.h"
#include "windows/TimedTextList.h"

namespace {

using gamesupport::GameHarness;
using gamesupport::HarnessOptions;
using gamesupport::RunEnd;

std::uint64_t FramesWanted() {
    const char* text = std::getenv("KUVO_SOAK_FRAMES");
    return text != nullptr ? std::strtoull(text, nullptr, 10) : 3'000;
}

// Resident memory of this process, from /proc.
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Bytes the program holds on the heap right now, large blocks (mapped on their own) included.
// A sanitizer brings an allocator of its own, which keeps its own count.
std::size_t HeapInUse() {
#ifdef KUVO_SANITIZER_HEAP
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// A player: mostly walking, sometimes the menu and its keys, sometimes a pause of a few frames.
class RandomPlayer {
  public:
    explicit RandomPlayer(std::uint32_t seed) : random_(seed) {}

    KeyCode NextKey() {
        const int roll = Uniform(100);
        if (roll < 60) return Arrows[Uniform(4)];
        if (roll < 70) return Uniform(2) == 0 ? KeyEsc : KeySpace;
        if (roll < 85) return Uniform(2) == 0 ? KeyDown : KeyUp;
        if (roll < 95) return KeyEnter;
        return Others[Uniform(3)];
    }
    // Polls to wait before the next key: usually none, now and then a pause.
    int PausePolls() { return Uniform(10) == 0 ? 10 + Uniform(100) : 0; }

  private:
    static constexpr KeyCode Arrows[] = {KeyUp, KeyDown, KeyLeft, KeyRight};
    static constexpr KeyCode Others[] = {'a', 0x13B, 0};  // a letter, F1, a keystroke of zeros
    int Uniform(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::mt19937 random_;
};

TEST(Soak, RandomKeysWithTheSongPlaying) {
    const std::uint64_t wanted = FramesWanted();
    HarnessOptions options;
    options.samplesPerPoll = 700;  // about the pace of 25 frames a second
    GameHarness game(options);
    RandomPlayer player(20240607);
    std::uint64_t frames = 0, starts = 0, interrupts = 0;
    long warmKilobytes = 0;
    std::vector<std::size_t> quitHeap;
    bool viewChanged = false, statusShown = false;
    game.Type(
        [&]() -> std::optional<gamesupport::TypedKey> {
            viewChanged = viewChanged || ViewpointIndex != 1;
            statusShown = statusShown || (Overlay != nullptr && Overlay->Slot(1).framesLeft != 0);
            if (game.Host().PicturesStarted() >= wanted) return std::nullopt;
            return gamesupport::TypedKey{player.NextKey(), player.PausePolls()};
        },
        gamesupport::AfterKeys::Quit);
    const long startKilobytes = ResidentKilobytes();
    for (bool done = false; !done;) {
        const auto result = game.Run();
        ++starts;
        frames = game.Host().PicturesStarted();
        interrupts += result.interrupts;
        // Every run ends by quitting: the player's own choice, or the way out typed at the end.
        ASSERT_EQ(result.end, RunEnd::Exited) << "after " << frames << " pictures";
        ASSERT_EQ(result.exitCode, 0) << result.output;
        ASSERT_EQ(result.output, "Initializing Map...\r\n");
        done = frames >= wanted;
        // After a quit only what the program keeps to the end is held: the same every time.
        // The display adapter's log of VBE calls is left out, should a test have turned it on.
        const auto& log = game.Host().GetMachine().Display().Calls();
        quitHeap.push_back(HeapInUse() - log.capacity() * sizeof(log.front()));
        // Memory measured once the first run has touched everything a run touches.
        if (warmKilobytes == 0) warmKilobytes = ResidentKilobytes();
    }
    const long endKilobytes = ResidentKilobytes();
    std::printf("soak: %llu pictures, %llu starts, %llu timer interrupts\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(starts),
                static_cast<unsigned long long>(interrupts));
    std::printf(
        "soak: resident memory %ld KB at start, %ld KB after the first run, %ld KB at end\n",
        startKilobytes, warmKilobytes, endKilobytes);
    RecordProperty("pictures", std::to_string(frames));
    RecordProperty("rss_start_kb", std::to_string(startKilobytes));
    RecordProperty("rss_end_kb", std::to_string(endKilobytes));
    if (!quitHeap.empty()) {
        std::printf("soak: heap in use after the first quit %zu bytes, after the last %zu\n",
                    quitHeap.front(), quitHeap.back());
    }
    EXPECT_GT(interrupts, frames) << "the song's timer hardly ran";
    EXPECT_TRUE(viewChanged);
    EXPECT_TRUE(statusShown);
    // Flat: a leak of one menu window, text or map row per turn would add up to far more.
    for (const std::size_t heap : quitHeap) {
        EXPECT_LT(heap, quitHeap.front() + 16 * 1024);
    }
}

}  // namespace
