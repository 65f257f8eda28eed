// SPDX-License-Identifier: GPL-2.0-or-later
// The one way the tools read a user's file: only a regular file, only up to a size that suits
// what it holds, and the whole of it at once. A folder, a FIFO, a device (/dev/zero) or a
// socket is refused by name before a byte is read, and opening never waits on a FIFO.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

// Reads all of `path` into `bytes`. An empty string, or "PATH: reason" ("no such file", "a
// folder, not a file", "N bytes; at most M are read", ...) with `bytes` empty.
std::string ReadInputFile(const std::string& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& bytes);
std::string ReadInputFile(const std::string& path, std::size_t maxBytes, std::string& text);

// 1234567 as "1,234,567", for the sizes in messages.
std::string WithThousands(std::uint64_t value);

// Sizes that suit the inputs: a few times the largest real one, far below what could hurt.
constexpr std::size_t MaxScoreBytes = 4u << 20;
constexpr std::size_t MaxMidiBytes = 4u << 20;
constexpr std::size_t MaxPictureBytes = 4u << 20;
constexpr std::size_t MaxPaletteBytes = 64u << 10;
constexpr std::size_t MaxFontSourceBytes = 64u << 20;  // Unifont's hex file is 10 MB
constexpr std::size_t MaxLicenceBytes = 1u << 20;
constexpr std::size_t MaxDataFileBytes = 4u << 20;

}  // namespace files
