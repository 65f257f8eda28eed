// SPDX-License-Identifier: GPL-2.0-or-later
// Every block the start-up takes counts against the program's heap, in the start-up's order, so
// a heap that runs out at any of them ends the program the way the machine would, and the
// song's free-memory test sees the heap the program's own data left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "game/Character.h"
#include "game/Game.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "music/Song.h"
#include "music/SoundDevice.h"
#include "platform/HeapBudget.h"
#include "screen/GraphicsData.h"
#include "screen/Keyboard.h"
#include "screen/VirtualScreen.h"
#include "tests/support/GameHarness.h"
#include "text/Fonts.h"
#include "windows/MenuWindow.h"
#include "windows/TimedTextList.h"

namespace {

using gamesupport::GameHarness;
using gamesupport::HarnessOptions;
using gamesupport::RunEnd;
using gamesupport::RunResult;

struct Blocks {
    std::string what;
    std::size_t bytes = 0;
    std::size_t count = 0;
};

std::size_t DataFileBytes(const char* name) {
    return static_cast<std::size_t>(
        std::filesystem::file_size(gamesupport::DataDirectory() / name));
}

// What the start-up takes before the song, in the order it takes it.
std::vector<Blocks> StartUpBlocks() {
    return {
        {"the map", sizeof(WorldMap), 1},
        {"a map row", sizeof(WorldMap::Row), MapSize},
        {"the overlay", sizeof(TimedTextList), 1},
        {"a band", BandSize, BandCount},
        {"a tile sprite", TileRecordSize, TileSpriteCount},
        {"a character sprite", CharacterRecordSize, CharacterSpriteCount},
        {"a character", sizeof(Character), PartySize},
        {"an ASCII glyph", sizeof(AsciiGlyph), DataFileBytes("Ascii.Fnt") / sizeof(AsciiGlyph)},
        {"a Hangul glyph", sizeof(HangulGlyph), DataFileBytes("GHan10.Fnt") / sizeof(HangulGlyph)},
    };
}

std::int64_t Total(const std::vector<Blocks>& blocks) {
    return std::accumulate(blocks.begin(), blocks.end(), std::int64_t{0},
                           [](std::int64_t sum, const Blocks& b) {
                               return sum + static_cast<std::int64_t>(b.bytes * b.count);
                           });
}

// Start-up on a heap of `budget` bytes; the state it leaves stays for the test to look at.
RunResult StartUpWithHeap(GameHarness& game, std::int32_t budget) {
    return game.Run([budget] {
        platform::SetHeapBudget(budget);
        DetectSoundDevice();
        StartUp();
        return 0;
    });
}

std::int32_t HeapTaken() {
    return platform::HeapBudget() - platform::FreeHeapBytes();
}

TEST(StartUpHeap, TakesExactlyTheProgramsBlocksAndTheSong) {
    GameHarness game;
    const auto result = StartUpWithHeap(game, platform::ConventionalHeapBytes);
    ASSERT_EQ(result.end, RunEnd::Exited);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_TRUE(SongLoaded);
    const std::int64_t song =
        LoadedHeader.storedEventCount * std::int64_t{StoredEventSlotSize} + EventDataSize;
    EXPECT_EQ(HeapTaken(), Total(StartUpBlocks()) + song);
    // The margin the song's loader asks for is there, with room to spare.
    EXPECT_GT(platform::FreeHeapBytes(), SongMemoryMargin);
}

struct Exhaustion {
    const char* name;
    std::size_t group;  // index into StartUpBlocks()
    std::size_t item;   // which block of the group
    int exitCode;
    std::string output;  // what standard output holds after the start-up line
};

TEST(StartUpHeap, RunningOutAtEachBlockStopsTheWayThatBlockDoes) {
    const std::string heap = "Runtime error 203 at ";
    const std::string bands = "Virtual Buffer Allocation Error";
    const Exhaustion cases[] = {
        {"the map", 0, 0, 203, heap},
        {"map row 0", 1, 0, 203, heap},
        {"map row 100", 1, MapSize - 1, 203, heap},
        {"the overlay", 2, 0, 203, heap},
        {"band 0", 3, 0, 1, bands},
        {"band 5", 3, BandCount - 1, 1, bands},
        {"tile sprite 0", 4, 0, 203, heap},
        {"character sprite 35", 5, CharacterSpriteCount - 1, 203, heap},
        {"character 1", 6, 0, 203, heap},
        {"character 3", 6, PartySize - 1, 203, heap},
        {"ASCII glyph 0", 7, 0, 203, heap},
        {"the last Hangul glyph", 8, DataFileBytes("GHan10.Fnt") / sizeof(HangulGlyph) - 1, 203,
         heap},
    };
    const auto blocks = StartUpBlocks();
    for (const Exhaustion& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Blocks> before(blocks.begin(), blocks.begin() + c.group);
        before.push_back({"", blocks[c.group].bytes, c.item});
        // One byte short of the block.
        const auto budget = static_cast<std::int32_t>(Total(before) + blocks[c.group].bytes - 1);
        GameHarness game;
        const auto result = StartUpWithHeap(game, budget);
        ASSERT_EQ(result.end, RunEnd::Exited);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_EQ(result.output.find("Initializing Map...\r\n" + c.output), 0u) << result.output;
        EXPECT_FALSE(SongLoaded);
    }
}

// The command menu and the about box are created when they open: a heap that cannot hold one
// then is the run-time stop, as for any block of the start-up.
TEST(StartUpHeap, WindowThatTheHeapCannotHoldIsTheRunTimeStop) {
    for (const int spare : {0, -1}) {
        SCOPED_TRACE(spare);
        GameHarness game;
        bool squeezed = false;
        game.OnPoll([&] {
            if (squeezed) return;
            squeezed = true;
            platform::SetHeapBudget(HeapTaken() + static_cast<std::int32_t>(sizeof(MenuWindow)) +
                                    spare);
            game.PushKey(KeyEsc);
        });
        const auto result = game.Run();
        if (spare == 0) {
            // The menu opens and waits for a key that never comes.
            EXPECT_EQ(result.end, RunEnd::Starved) << result.output;
            continue;
        }
        ASSERT_EQ(result.end, RunEnd::Exited);
        EXPECT_EQ(result.exitCode, platform::ErrorHeapOverflow);
        EXPECT_NE(result.output.find("Runtime error 203 at "), std::string::npos) << result.output;
    }
}

// A song of `eventBytes` rests and an end marker.
std::vector<std::uint8_t> RestSong(std::size_t eventBytes) {
    std::vector<std::uint8_t> bytes(25, 'x');
    bytes.insert(bytes.end(), {0, 100, 0, 0, 0});  // melodic, tempo 100, no stored events
    for (std::size_t i = 0; i + 2 < eventBytes; i += 2) bytes.insert(bytes.end(), {0x00, 0x05});
    bytes.insert(bytes.end(), {0xFF, 0xFF});
    return bytes;
}

std::filesystem::path FolderWithSong(const std::string& name, std::size_t eventBytes) {
    const std::filesystem::path folder = std::filesystem::current_path() / name;
    gamesupport::PrepareDataFolder(folder, {"KUVO.DAT", "Ascii.Fnt", "GHan10.Fnt"});
    const auto song = RestSong(eventBytes);
    std::ofstream(folder / "Kuvo.BGM", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()),
               static_cast<std::streamsize>(song.size()));
    return folder;
}

TEST(StartUpHeap, SongLoadsOnlyWithTheMarginBesideTheProgramsBlocks) {
    HarnessOptions options;
    options.folder = FolderWithSong("margin", 1000);
    const auto fileBytes =
        static_cast<std::int32_t>(std::filesystem::file_size(options.folder / "Kuvo.BGM"));
    const auto taken = static_cast<std::int32_t>(Total(StartUpBlocks()));
    for (const auto& [spare, loads] : {std::pair{24'999, false}, std::pair{25'000, true}}) {
        SCOPED_TRACE(spare);
        GameHarness game(options);
        const auto result = StartUpWithHeap(game, taken + fileBytes + spare);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(SongLoaded, loads);
    }
}

TEST(StartUpHeap, SongThatOnlyAnEmptyHeapHoldsIsRefusedLikeAnyTooLarge) {
    HarnessOptions options;
    options.folder = FolderWithSong("large", 90'000);
    {
        // On its own the heap holds it.
        GameHarness game(options);
        game.Run([] {
            DetectSoundDevice();
            EXPECT_TRUE(StartSong(MenuText("Kuvo")));
            StopSong();
            return 0;
        });
    }
    GameHarness game(options);
    const auto result = StartUpWithHeap(game, platform::ConventionalHeapBytes);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "Initializing Map...\r\n");
    EXPECT_FALSE(SongLoaded);
    EXPECT_EQ(HeapTaken(), Total(StartUpBlocks())) << "nothing of the song stays taken";
}

}  // namespace
