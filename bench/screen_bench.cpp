// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of a frame: clearing and presenting the picture, one sprite blit, and a whole quarter
// view, each beside plain memset/memcpy of the same bytes measured in the same run. The view's
// floor is the same clear, the same sprite rows copied plainly and the same present.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "game/Character.h"
#include "game/Renderer.h"
#include "game/World.h"
#include "game/WorldMap.h"
#include "platform/HeadlessHost.h"
#include "screen/Blit.h"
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

// The sprite rows a frame draws, as the blit receives them.
std::vector<SpriteRows> Recorded;
void RecordRows(const SpriteRows& rows) {
    Recorded.push_back(rows);
}

std::vector<SpriteRows> RowsOfOneFrame() {
    Recorded.clear();
    const SpriteBlitter previous = UseSpriteBlitter(RecordRows);
    RenderView();
    UseSpriteBlitter(previous);
    return Recorded;
}

// A row copied in whole 16-byte pieces, the last one overlapping, inlined: a call to memcpy for
// each row of 61 bytes would cost more than the copy and flatter the blit.
inline void CopyRow(std::uint8_t* dest, const std::uint8_t* source, unsigned count) {
    if (count < 16) {
        std::memcpy(dest, source, count);
        return;
    }
    std::uint8_t last[16];
    std::memcpy(last, source + count - 16, 16);
    for (unsigned c = 0; c + 16 < count; c += 16) std::memcpy(dest + c, source + c, 16);
    std::memcpy(dest + count - 16, last, 16);
}

// What a frame cannot do without: the clear, every visible sprite row copied as it is, and
// the present.
void FloorFrame(const std::vector<SpriteRows>& sprites) {
    ClearScreen(0);
    for (const SpriteRows& s : sprites) {
        const std::uint8_t* source = s.source;
        unsigned band = s.band, row = s.row;
        for (unsigned r = 0; r < s.rows; ++r) {
            CopyRow(VirtualScreen[band] + row * ScreenWidth + s.left, source, s.count);
            source += s.stride;
            if (++row == BandRows) {
                row = 0;
                ++band;
            }
        }
    }
    PresentFrame();
}

std::size_t RowCount(const std::vector<SpriteRows>& sprites) {
    std::size_t rows = 0;
    for (const SpriteRows& s : sprites) rows += s.rows;
    return rows;
}

BlitPath PathArgument(const benchmark::State& state) {
    return AllBlitPaths[static_cast<std::size_t>(state.range(0))];
}

void UsePath(benchmark::State& state) {
    const BlitPath path = PathArgument(state);
    if (!BlitPathSupported(path)) state.SkipWithError("not on this processor");
    UseSpriteBlitter(BlitterFor(path));
    state.SetLabel(std::string(BlitPathName(path)));
}

void PathArguments(benchmark::internal::Benchmark* b) {
    for (std::size_t i = 0; i < std::size(AllBlitPaths); ++i) b->Arg(static_cast<int>(i));
}

void RenderViewAndPresent(benchmark::State& state) {
    World world;
    UsePath(state);
    for (auto _ : state) {
        RenderView();
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderViewAndPresent)->Apply(PathArguments);

void RenderViewFloor(benchmark::State& state) {
    World world;
    const auto sprites = RowsOfOneFrame();
    for (auto _ : state) {
        FloorFrame(sprites);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = static_cast<double>(RowCount(sprites));
}
BENCHMARK(RenderViewFloor);

// The frame and its floor taken in turns, so that both see the same machine: the ratio of the
// medians and of the minima.
void RenderViewAgainstFloor(benchmark::State& state) {
    World world;
    UsePath(state);
    const auto sprites = RowsOfOneFrame();
    using Clock = std::chrono::steady_clock;
    std::vector<double> frame, floor;
    auto timed = [](auto work) {
        const auto start = Clock::now();
        work();
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    };
    bool floorFirst = true;
    for (auto _ : state) {
        // Each goes first every other time, so neither finds the caches as the other left them.
        if (floorFirst) floor.push_back(timed([&] { FloorFrame(sprites); }));
        frame.push_back(timed([] { RenderView(); }));
        if (!floorFirst) floor.push_back(timed([&] { FloorFrame(sprites); }));
        floorFirst = !floorFirst;
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (frame.empty()) return;
    const double minFrame = *std::min_element(frame.begin(), frame.end());
    const double minFloor = *std::min_element(floor.begin(), floor.end());
    const double medFrame = median(frame), medFloor = median(floor);
    state.counters["frame_us"] = medFrame;
    state.counters["floor_us"] = medFloor;
    state.counters["ratio"] = medFrame / medFloor;
    state.counters["ratio_min"] = minFrame / minFloor;
}
BENCHMARK(RenderViewAgainstFloor)->Apply(PathArguments);

}  // namespace
