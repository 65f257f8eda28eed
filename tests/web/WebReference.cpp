// SPDX-License-Identifier: GPL-2.0-or-later
// What the native build shows and plays, for the browser tests to hold the page against. Runs
// the whole program on the headless machine:
//   web_reference pictures SEED OUT    OUT/map.rgb (the first picture), OUT/menu.rgb (after
//                                      Right, Down, Esc): 640 x 480 RGB bytes
//   web_reference song SECONDS OUT     OUT/song.raw: the game's sound from its first sample,
//                                      mono 16-bit little-endian at 49,716 Hz
//   web_reference exits WORK OUT       WORK/<case>/: data folders with a file missing or bad;
//                                      OUT/exits.tsv: case, exit code, standard output
//   web_reference measure              the native frame and sound cost, one line
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/VgaDac.h"
#include "screen/Keyboard.h"
#include "tests/support/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using gamesupport::GameHarness;
using gamesupport::HarnessOptions;

constexpr std::size_t Width = 640;
constexpr std::size_t Height = 480;
// The page's audio callback renders this many samples at a time.
constexpr std::size_t ChunkSamples = 4096;

void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> Picture(GameHarness& game) {
    platform::Machine& machine = game.Host().GetMachine();
    const auto memory = machine.Display().Memory();
    std::vector<std::uint8_t> rgb(Width * Height * 3);
    for (std::size_t i = 0; i < Width * Height; ++i) {
        const std::uint32_t c =
            machine.Display().GraphicsMode() ? machine.Dac().Rgb888(memory[i]) : 0;
        rgb[3 * i] = static_cast<std::uint8_t>(c >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(c);
    }
    return rgb;
}

// The picture once the program waits for a key after `keys`, for the map of `seed`. Each key
// goes in when the program has looked twice and found none, as a player types.
std::vector<std::uint8_t> PictureAfter(std::uint32_t seed, std::vector<KeyCode> keys) {
    HarnessOptions options;
    options.timeOfDay = seed;
    GameHarness game(options);
    std::size_t next = 0;
    int emptyPolls = 0;
    game.OnPoll([&] {
        if (game.Host().GetMachine().Keyboard().Size() != 0) {
            emptyPolls = 0;
            return;
        }
        if (++emptyPolls < 2) return;
        if (next < keys.size()) {
            game.PushKey(keys[next++]);
            emptyPolls = 0;
        } else if (emptyPolls > 20) {
            gamesupport::Stop();  // long past drawing what the last key asked for
        }
    });
    game.Run();  // ends stopped, or starved in a blocking wait for the next key
    return Picture(game);
}

int Pictures(std::uint32_t seed, const fs::path& out) {
    const auto map = PictureAfter(seed, {});
    WriteFile(out / "map.rgb", map.data(), map.size());
    const auto menu = PictureAfter(seed, {KeyRight, KeyDown, KeyEsc});
    WriteFile(out / "menu.rgb", menu.data(), menu.size());
    return 0;
}

// The sound as the page's callback makes it: chunk after chunk while the game runs.
std::vector<std::int16_t> GameSound(std::size_t samples, double* renderSeconds = nullptr) {
    GameHarness game;
    std::vector<std::int16_t> sound(samples);
    std::size_t done = 0;
    double seconds = 0;
    game.OnPoll([&] {
        if (done == sound.size()) gamesupport::Stop();
        const std::size_t n = std::min(ChunkSamples, sound.size() - done);
        const auto start = std::chrono::steady_clock::now();
        game.Sound().RenderSamples(std::span(sound).subspan(done, n));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done += n;
    });
    game.Run();
    if (renderSeconds != nullptr) *renderSeconds = seconds;
    return sound;
}

int Song(double seconds, const fs::path& out) {
    const auto sound = GameSound(static_cast<std::size_t>(seconds * platform::OplSampleRateHz));
    std::vector<std::uint8_t> bytes;
    for (const std::int16_t s : sound) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    WriteFile(out / "song.raw", bytes.data(), bytes.size());
    return 0;
}

struct ExitCase {
    const char* name;
    const char* missing;  // a data file left out, or nullptr
    const char* empty;    // a data file left empty, or nullptr
};
constexpr ExitCase ExitCases[] = {
    {"no-KUVO.DAT", "KUVO.DAT", nullptr},
    {"no-Ascii.Fnt", "Ascii.Fnt", nullptr},
    {"no-GHan10.Fnt", "GHan10.Fnt", nullptr},
    {"empty-KUVO.DAT", nullptr, "KUVO.DAT"},
};

int Exits(const fs::path& work, const fs::path& out) {
    std::ofstream table(out / "exits.tsv");
    for (const ExitCase& c : ExitCases) {
        const fs::path folder = work / c.name;
        gamesupport::PrepareDataFolder(folder);
        if (c.missing != nullptr) fs::remove(folder / c.missing);
        if (c.empty != nullptr) fs::resize_file(folder / c.empty, 0);
        HarnessOptions options;
        options.folder = folder;
        GameHarness game(options);
        const auto result = game.Run();
        std::string output;
        for (const char ch : result.output) {
            if (ch == '\r') continue;
            output += ch == '\n' ? std::string("\\n") : std::string(1, ch);
        }
        table << c.name << '\t' << result.exitCode << '\t' << output << '\n';
    }
    return table ? 0 : 1;
}

int Measure() {
    constexpr int Frames = 500;
    // The map stands after its first pictures: from this poll on, every frame is one of play.
    constexpr int SteadyFrom = 100;
    GameHarness game;
    int polls = 0;
    std::chrono::steady_clock::time_point steadyStart{};
    game.OnPoll([&] {
        if (++polls == SteadyFrom) steadyStart = std::chrono::steady_clock::now();
        if (polls == Frames) gamesupport::Stop();
    });
    const auto start = std::chrono::steady_clock::now();
    const auto result = game.Run();
    const auto end = std::chrono::steady_clock::now();
    const double runSeconds = std::chrono::duration<double>(end - start).count();
    const double steadySeconds = std::chrono::duration<double>(end - steadyStart).count();
    constexpr double SoundSeconds = 20;
    double renderSeconds = 0;
    GameSound(static_cast<std::size_t>(SoundSeconds * platform::OplSampleRateHz), &renderSeconds);
    std::printf(
        "native: %.3f ms a picture (%llu pictures; %.4f ms each after the first %d), sound %.2f "
        "ms a second of audio\n",
        1000 * runSeconds / static_cast<double>(result.pictures),
        static_cast<unsigned long long>(result.pictures),
        1000 * steadySeconds / (Frames - SteadyFrom), SteadyFrom,
        1000 * renderSeconds / SoundSeconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "pictures") {
            return Pictures(static_cast<std::uint32_t>(std::stoul(args[1])), args[2]);
        }
        if (args.size() == 3 && args[0] == "song") return Song(std::stod(args[1]), args[2]);
        if (args.size() == 3 && args[0] == "exits") return Exits(args[1], args[2]);
        if (args.size() == 1 && args[0] == "measure") return Measure();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "web_reference: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: web_reference pictures SEED OUT | song SECONDS OUT | exits WORK OUT | "
                 "measure\n");
    return 2;
}
