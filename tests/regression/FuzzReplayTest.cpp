// SPDX-License-Identifier: GPL-2.0-or-later
// Every seed of the fuzz targets, and every input that ever made one fail, run again through
// the targets' own entry points: in the sanitizer build of make test this replays them all
// under AddressSanitizer and UBSan. A target that finds its input mishandled aborts, so the
// input's name goes to standard error first.
//
// An input a fuzzer found goes into tests/regression/crashes/<target>/ under a name that says
// what it did wrong, with the fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <vector>

#include "fuzz/FuzzSupport.h"

extern "C" int KuvoFuzzGraphicsData(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzFonts(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzSong(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzGameKeys(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzGraphicsLoad(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzFontsLoad(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzSongLoad(const std::uint8_t* data, std::size_t size);
#ifdef KUVO_REPLAY_SETTINGS
extern "C" int KuvoFuzzSettings(const std::uint8_t* data, std::size_t size);
#endif
extern "C" int KuvoFuzzPackPng(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzScore(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzFontSource(const std::uint8_t* data, std::size_t size);
extern "C" int KuvoFuzzMidiImport(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*run)(const std::uint8_t*, std::size_t);
};
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

std::vector<fs::path> KeptInputs(const char* target) {
    std::vector<fs::path> inputs;
    for (const fs::path& dir :
         {fs::path(KUVO_SOURCE_DIR) / "fuzz" / "corpus" / target,
          fs::path(KUVO_SOURCE_DIR) / "tests" / "regression" / "crashes" / target}) {
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

class Replay : public testing::TestWithParam<Target> {};

TEST_P(Replay, EveryKeptInputIsHandled) {
    const Target target = GetParam();
    const auto inputs = KeptInputs(target.name);
    ASSERT_FALSE(inputs.empty()) << "no seeds for " << target.name;
    for (const fs::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "replaying %s\n", input.string().c_str());
        EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0) << input;
    }
    fuzzsupport::ReleaseLoaderHost();
}

std::vector<Target> Targets() {
    std::vector<Target> targets{{"graphics_data", KuvoFuzzGraphicsData},
                                {"fonts", KuvoFuzzFonts},
                                {"song", KuvoFuzzSong},
                                {"game_keys", KuvoFuzzGameKeys},
                                {"graphics_load", KuvoFuzzGraphicsLoad},
                                {"fonts_load", KuvoFuzzFontsLoad},
                                {"song_load", KuvoFuzzSongLoad},
                                {"pack_png", KuvoFuzzPackPng},
                                {"score", KuvoFuzzScore},
                                {"font_source", KuvoFuzzFontSource},
                                {"midi_import", KuvoFuzzMidiImport}};
#ifdef KUVO_REPLAY_SETTINGS
    targets.push_back({"settings", KuvoFuzzSettings});
#endif
    return targets;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, testing::ValuesIn(Targets()),
                         [](const testing::TestParamInfo<Target>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
