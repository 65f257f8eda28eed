// SPDX-License-Identifier: GPL-2.0-or-later
// For tests of the song tools as programs: run a command line, and read the sound it wrote.
#pragma once

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tooltest {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `command` through the shell with its output caught.
inline ToolRun RunTool(const std::string& command) {
    const int raw = std::system((command + " >tool.out 2>tool.err").c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadText("tool.out");
    run.err = ReadText("tool.err");
    return run;
}

inline std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

struct Sound {
    std::uint32_t rateHz = 0;
    std::vector<double> samples;  // mono: the mean of the channels
    double Seconds() const {
        return rateHz == 0 ? 0 : static_cast<double>(samples.size()) / rateHz;
    }
};

// A 16-bit PCM WAV file, mono or stereo; empty when it is none.
inline Sound ReadWav(const std::string& path) {
    const std::string bytes = ReadText(path);
    auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at]) |
                                          static_cast<std::uint8_t>(bytes[at + 1]) << 8);
    };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    Sound sound;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return sound;
    std::uint32_t channels = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            channels = u16(body + 2);
            sound.rateHz = u32(body + 4);
        } else if (id == "data" && channels > 0) {
            const std::size_t end = std::min<std::size_t>(bytes.size(), body + size);
            for (std::size_t s = body; s + 2 * channels <= end; s += 2 * channels) {
                double sum = 0;
                for (std::uint32_t c = 0; c < channels; ++c) {
                    sum += static_cast<std::int16_t>(u16(s + 2 * c));
                }
                sound.samples.push_back(sum / channels);
            }
        }
        at = body + size + (size & 1);
    }
    return sound;
}

// Loudness over time from `fromSeconds` on: the RMS of each window of `seconds` (not rounded to
// whole samples, so a window of a slightly stretched sound keeps pace with it).
inline std::vector<double> Envelope(const Sound& sound, double seconds, double fromSeconds = 0) {
    const double window = seconds * sound.rateHz;
    const double from0 = std::max(0.0, fromSeconds * sound.rateHz);
    std::vector<double> envelope;
    for (std::size_t k = 0;; ++k) {
        const auto from =
            static_cast<std::size_t>(std::lround(from0 + static_cast<double>(k) * window));
        const auto to =
            static_cast<std::size_t>(std::lround(from0 + static_cast<double>(k + 1) * window));
        if (to <= from || to > sound.samples.size()) break;
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += sound.samples[i] * sound.samples[i];
        envelope.push_back(std::sqrt(sum / static_cast<double>(to - from)));
    }
    return envelope;
}

// Pearson's correlation over the common length.
inline double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0;
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < n; ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

}  // namespace tooltest
