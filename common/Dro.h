// SPDX-License-Identifier: GPL-2.0-or-later
// DOSBox Raw OPL files, version 2.0: a log of OPL2 register writes with millisecond delays, which
// common OPL players (adplay among them) play back. One writer serves the song tools' export and
// the game's capture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dro {

// True for the registers that shape an OPL2's sound: the 18 operators' five registers, the nine
// channels' three, 0x01, 0x08 and 0xBD. The timers and unused addresses make no sound, and a DRO
// file names at most 128 registers, fewer than the 245 that a song start clears.
bool ShapesOpl2Sound(std::uint8_t reg);

// Collects register writes stamped with a sample position on the chip's clock, and writes them
// as one DRO 2.0 file (single OPL2, interleaved, uncompressed). The delays are taken from the
// absolute sample positions, so rounding to milliseconds never accumulates.
class Writer {
  public:
    explicit Writer(std::uint32_t sampleRateHz) : rateHz_(sampleRateHz) {}

    // A write at `sample` (counted from the start of the capture; never earlier than the last).
    // Writes to registers that make no sound are left out.
    void Add(std::uint64_t sample, std::uint8_t reg, std::uint8_t value);
    // Ends the capture at `sample`: the file's length covers up to there.
    void End(std::uint64_t sample);

    // The whole file. Registers used get codes in the order they first appear (at most 128).
    std::vector<std::uint8_t> Bytes() const;
    // Writes Bytes() to `path`; an empty string on success, else a message naming the file.
    std::string Save(const std::string& path) const;

    std::size_t WriteCount() const { return writes_.size(); }
    std::uint32_t LengthMs() const;

  private:
    struct Entry {
        std::uint64_t sample = 0;
        std::uint8_t reg = 0;
        std::uint8_t value = 0;
    };
    std::uint64_t ToMs(std::uint64_t sample) const;

    std::uint32_t rateHz_ = 0;
    std::vector<Entry> writes_;
    std::uint64_t endSample_ = 0;
};

}  // namespace dro
