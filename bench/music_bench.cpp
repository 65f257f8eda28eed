// SPDX-License-Identifier: GPL-2.0-or-later
// The cost of the music: a minute of the song through the whole chain (PIT, IRQ0, timer
// service, sequencer, port writes, OPL2), beside the bare emulator rendering as many samples,
// on each FM emulator.
#include <adplug/emuopl.h>
#include <adplug/nemuopl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "music/SongCheck.h"
#include "platform/OplEmulator.h"
#include "tools/bgmplay/OfflineChain.h"

namespace {

const std::string SongFile = std::string(KUVO_RUN_DIR) + "/Kuvo.BGM";
constexpr std::size_t Buffer = 1024;  // one audio callback's worth
constexpr std::size_t MinuteSamples = 60 * 49'716;

double ChainSeconds(platform::OplEmulator emulator) {
    platform::SelectOplEmulator(emulator);
    bgmplay::OfflineChain chain;
    if (!chain.Start(SongFile)) return -1;
    std::vector<std::int16_t> out(Buffer);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < MinuteSamples; done += Buffer) chain.Render(out);
    benchmark::DoNotOptimize(out.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BareSeconds(platform::OplEmulator emulator) {
    std::unique_ptr<Copl> chip;
    if (emulator == platform::OplEmulator::Mame) {
        chip = std::make_unique<CEmuopl>(49'716, true, false);
    } else {
        chip = std::make_unique<CNemuopl>(49'716);
    }
    chip->init();
    // Every channel keyed: the emulator computes all operators whatever they play.
    for (int c = 0; c < 9; ++c) {
        chip->write(0xA0 + c, 0x44);
        chip->write(0xB0 + c, 0x31);
    }
    std::vector<short> stereo(2 * Buffer);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t done = 0; done < MinuteSamples; done += Buffer) {
        chip->update(stereo.data(), static_cast<int>(Buffer));
    }
    benchmark::DoNotOptimize(stereo.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both in the same run, one after the other, so that the ratio compares like with like. The
// argument is the emulator: 0 Nuked, 1 MAME's fmopl.
void BM_SongMinuteChainAgainstBareEmulator(benchmark::State& state) {
    const auto emulator =
        state.range(0) == 1 ? platform::OplEmulator::Mame : platform::OplEmulator::Nuked;
    state.SetLabel(std::string(platform::OplEmulatorName(emulator)));
    double chain = 0;
    double bare = 0;
    for (auto _ : state) {
        const double c = ChainSeconds(emulator);
        const double b = BareSeconds(emulator);
        if (c < 0) {
            state.SkipWithError("Kuvo.BGM does not load");
            return;
        }
        chain += c;
        bare += b;
        state.SetIterationTime(c);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["chain_ms"] = 1000 * chain / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["chain_per_bare"] = chain / bare;
    // What playing the song costs at its own pace.
    state.counters["core_percent"] = 100 * chain / n / 60;
    platform::SelectOplEmulator(platform::OplEmulator::Nuked);
}
BENCHMARK(BM_SongMinuteChainAgainstBareEmulator)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The game's load-time walk over the whole song.
void BM_CheckSong(benchmark::State& state) {
    std::ifstream in(SongFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    for (auto _ : state) benchmark::DoNotOptimize(CheckSongFile(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CheckSong);

}  // namespace
