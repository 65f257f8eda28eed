// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: a private working folder for the files they hand the program,
// and a reader that takes numbers from the front of the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"

namespace fuzzsupport {

// Makes a folder of this process's own the current directory, the first time it is called,
// and copies the named data files of the build into it. The folder goes when the process ends.
void EnterWorkFolder(std::initializer_list<const char*> dataFiles = {});

// Ends the run as a crash, for libFuzzer to keep the input, when a promise does not hold.
void Require(bool condition);

void WriteFile(const std::string& name, std::span<const std::uint8_t> bytes);

// One headless PC for every input of a loader target, its standard output emptied: making a
// machine costs many times what a load does. It is made when first asked for and lives until
// ReleaseLoaderHost (there is one machine at a time, so a whole-program target cannot run
// while it lives).
platform::HeadlessHost& LoaderHost();
void ReleaseLoaderHost();
// A data file as the build made it.
std::vector<std::uint8_t> ReadDataFile(const std::string& name);

// Takes values from the front of the input; past its end every value reads as 0.
class InputReader {
  public:
    explicit InputReader(std::span<const std::uint8_t> input) : input_(input) {}

    bool Empty() const { return input_.empty(); }
    std::size_t Left() const { return input_.size(); }
    std::uint8_t Byte();
    std::uint16_t Word();
    // Up to `count` bytes, fewer when the input ends first.
    std::span<const std::uint8_t> Bytes(std::size_t count);
    std::span<const std::uint8_t> Rest() { return Bytes(input_.size()); }

  private:
    std::span<const std::uint8_t> input_;
};

}  // namespace fuzzsupport
