// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of a frame: clearing and presenting the picture, one sprite blit, and a whole quarter
// view, each beside plain memset/memcpy of the same bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/Character.h"
#include "game/Renderer.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "platform/HeadlessHost.h"
#include "screen/Display.h"
#include "screen/GraphicsData.h"
#include "screen/VirtualScreen.h"
#include "windows/TimedTextList.h"

namespace {

constexpr std::size_t FrameBytes = BandSize * BandCount;  // 245,760

struct Machine {
    Machine() {
        AllocateVirtualScreen();
        SetGraphicsMode();
    }
    ~Machine() { FreeVirtualScreen(); }
    platform::HeadlessHost host;
};

void ClearAndPresent(benchmark::State& state) {
    Machine m;
    for (auto _ : state) {
        ClearScreen(7);
        PresentFrame();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes * 2));
}
BENCHMARK(ClearAndPresent);

// The same bytes in the same pieces: six bands of 40,960 bytes cleared, then copied.
void PlainMemsetMemcpy(benchmark::State& state) {
    std::vector<std::vector<std::uint8_t>> bands(BandCount, std::vector<std::uint8_t>(BandSize));
    std::vector<std::uint8_t> video(FrameBytes);
    for (auto _ : state) {
        for (auto& band : bands) std::memset(band.data(), 7, band.size());
        for (std::size_t k = 0; k < bands.size(); ++k) {
            std::memcpy(video.data() + k * BandSize, bands[k].data(), BandSize);
        }
        benchmark::DoNotOptimize(video.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FrameBytes * 2));
}
BENCHMARK(PlainMemsetMemcpy);

std::vector<std::uint8_t> TileWithHoles() {
    std::vector<std::uint8_t> record(TileRecordSize, 0);
    record[0] = 61;
    record[2] = 41;
    for (int i = 0; i < 61 * 41; ++i) {
        // About a quarter transparent, as around a tile's faces.
        record[4 + static_cast<std::size_t>(i)] =
            (i % 61 < 8 || i % 61 > 52) ? 255 : static_cast<std::uint8_t>(i);
    }
    return record;
}

void DrawSprite61x41(benchmark::State& state) {
    Machine m;
    const auto tile = TileWithHoles();
    for (auto _ : state) {
        DrawSprite(290, 184, tile);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawSprite61x41);

void PlainMemcpy61x41(benchmark::State& state) {
    std::vector<std::uint8_t> screen(FrameBytes);
    const auto tile = TileWithHoles();
    for (auto _ : state) {
        std::uint8_t* dest = screen.data() + 184 * 640 + 290;
        for (int r = 0; r < 41; ++r) std::memcpy(dest + r * 640, tile.data() + 4 + r * 61, 61);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainMemcpy61x41);

// A real frame: the generated map and the painted sprites from the build's KUVO.DAT.
struct World {
    World() {
        std::filesystem::current_path(KUVO_RUN_DIR);
        host.SetTimeOfDay(4242);
        AllocateVirtualScreen();
        SetGraphicsMode();
        LoadGraphicsData();
        TheMap = new WorldMap();
        Overlay = new TimedTextList();
        for (std::int16_t id = 1; id <= 3; ++id) {
            Characters[static_cast<std::size_t>(id)] =
                new Character(id, 50, static_cast<std::int16_t>(50 + id));
        }
        ViewpointIndex = 1;
    }
    ~World() {
        for (auto& c : Characters) {
            delete c;
            c = nullptr;
        }
        delete Overlay;
        delete TheMap;
        FreeVirtualScreen();
    }
    platform::HeadlessHost host;
};

void RenderViewAndPresent(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        RenderView();
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderViewAndPresent);

}  // namespace
