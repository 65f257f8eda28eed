// SPDX-License-Identifier: GPL-2.0-or-later
#include "common/Dro.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "common/Utf8Path.h"

namespace dro {
namespace {

// Turns a time-ordered list of OPL2 register writes into the bytes of a DRO 2.0 file. Add filters
// and stores the writes, and End may push the end time later; Bytes then makes two passes over the
// list, one to give registers their codes and one to emit code and value pairs with delays between
// them. The header comes last because it holds the pair count, which is known once the body is
// built. Save puts the result on disk.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so the number is little-endian like Put16's: 0x12345678 becomes 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Codes 0..127 name registers through the code map; these two name delays instead.
constexpr std::uint8_t ShortDelayCode = 0x80;  // value + 1 milliseconds
constexpr std::uint8_t LongDelayCode = 0x81;   // (value + 1) * 256 milliseconds

// Splits a wait into pairs and counts each in `pairs`, since the header's count covers delays as
// well as writes. 1000 ms becomes a long delay of 3 blocks (value 2, 768 ms) and a short one of
// 232 ms (value 231). Exactly 256 ms still fits one short delay, value 255.
void PutDelay(std::vector<std::uint8_t>& out, std::uint64_t ms, std::uint32_t& pairs) {
    while (ms > 0) {
        if (ms > 256) {
            const std::uint64_t blocks = std::min<std::uint64_t>(ms / 256, 256);
            out.push_back(LongDelayCode);
            out.push_back(static_cast<std::uint8_t>(blocks - 1));
            ms -= blocks * 256;
        } else {
            out.push_back(ShortDelayCode);
            out.push_back(static_cast<std::uint8_t>(ms - 1));
            ms = 0;
        }
        ++pairs;
    }
}

}  // namespace

bool ShapesOpl2Sound(std::uint8_t reg) {
    if (reg == 0x01 || reg == 0x08 || reg == 0xBD) return true;
    const int group = reg & 0xE0;
    const int low = reg & 0x1F;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
        // Operator offsets come in three runs of six, 0x00-0x05, 0x08-0x0D and 0x10-0x15, so 0x2D
        // passes and 0x2E does not.
        return low < 0x16 && (low & 7) < 6;  // the 18 operators
    }
    return (reg >= 0xA0 && reg <= 0xA8) || (reg >= 0xB0 && reg <= 0xB8) ||
           (reg >= 0xC0 && reg <= 0xC8);
}

void Writer::Add(std::uint64_t sample, std::uint8_t reg, std::uint8_t value) {
    if (!ShapesOpl2Sound(reg)) return;
    // A stamp earlier than the last write is raised to it, which keeps the list in the time order
    // Bytes relies on.
    if (!writes_.empty()) sample = std::max(sample, writes_.back().sample);
    writes_.push_back({sample, reg, value});
    endSample_ = std::max(endSample_, sample);
}

void Writer::End(std::uint64_t sample) {
    endSample_ = std::max(endSample_, sample);
}

// Rounds to the nearest millisecond: at 44100 Hz sample 110 gives 2 and sample 111 gives 3. A rate
// of 0 puts everything at time 0.
std::uint64_t Writer::ToMs(std::uint64_t sample) const {
    return rateHz_ == 0 ? 0 : (sample * 1000 + rateHz_ / 2) / rateHz_;
}

std::uint32_t Writer::LengthMs() const {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(ToMs(endSample_), 0xFFFF'FFFFu));
}

std::vector<std::uint8_t> Writer::Bytes() const {
    // The code map: each register once, in order of first use. An OPL2 has fewer than 128
    // registers that do anything, so the map never runs out.
    std::array<int, 256> codeOf{};
    codeOf.fill(-1);
    std::vector<std::uint8_t> codeMap;
    for (const auto& w : writes_) {
        if (codeOf[w.reg] < 0 && codeMap.size() < 128) {
            codeOf[w.reg] = static_cast<int>(codeMap.size());
            codeMap.push_back(w.reg);
        }
    }

    std::vector<std::uint8_t> body;
    std::uint32_t pairs = 0;
    std::uint64_t nowMs = 0;
    for (const auto& w : writes_) {
        if (codeOf[w.reg] < 0) continue;
        // At 44100 Hz, writes at samples 0, 60 and 120 fall at 0, 1 and 3 ms, so the delays are 1
        // and 2.
        const std::uint64_t atMs = ToMs(w.sample);
        if (atMs > nowMs) PutDelay(body, atMs - nowMs, pairs);
        nowMs = std::max(nowMs, atMs);
        body.push_back(static_cast<std::uint8_t>(codeOf[w.reg]));
        body.push_back(w.value);
        ++pairs;
    }
    const std::uint64_t endMs = ToMs(endSample_);
    // The closing silence makes the delays add up to the length in the header.
    if (endMs > nowMs) PutDelay(body, endMs - nowMs, pairs);

    std::vector<std::uint8_t> out;
    out.reserve(26 + codeMap.size() + body.size());
    for (const char c : std::string_view("DBRAWOPL")) out.push_back(static_cast<std::uint8_t>(c));
    Put16(out, 2);  // version 2.0
    Put16(out, 0);
    Put32(out, pairs);
    Put32(out, LengthMs());
    out.push_back(0);  // hardware: one OPL2
    out.push_back(0);  // format: interleaved
    out.push_back(0);  // compression: none
    out.push_back(ShortDelayCode);
    out.push_back(LongDelayCode);
    out.push_back(static_cast<std::uint8_t>(codeMap.size()));
    out.insert(out.end(), codeMap.begin(), codeMap.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::string Writer::Save(const std::string& path) const {
    const auto bytes = Bytes();
    std::FILE* file = utf8::Open(path, "wb");
    if (file == nullptr) return path + ": " + std::strerror(errno);
    // A full disk may show only when fclose flushes the buffer, so both results count, and the
    // file is closed even after a short write.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return {};
    std::error_code ignored;
    std::filesystem::remove(utf8::ToPath(path), ignored);
    return path + ": cannot write the capture";
}

}  // namespace dro
