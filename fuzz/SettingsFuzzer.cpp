// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file and the command line together, as the desktop host reads them at start:
// whatever they hold, the reader ends with the settings or with one error, never a crash, and
// no message carries a control byte from the input to the terminal.
//
// Input: the settings file, then (after the first two NUL bytes in a row, if any) up to eight
// command-line arguments, each ended by a NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/HostOptions.h"

using fuzzsupport::Require;

namespace {

constexpr std::size_t MaxArguments = 8;

// A message may end lines, but holds no other control byte and no DEL.
bool Clean(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\n') || byte == 0x7F;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find(std::string_view("\0\0", 2));
    const std::string_view file = input.substr(0, split);
    std::vector<std::string> args;
    if (split != std::string_view::npos) {
        std::string_view rest = input.substr(split + 2);
        while (!rest.empty() && args.size() < MaxArguments) {
            const auto end = rest.find('\0');
            args.emplace_back(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    fuzzsupport::WriteFile("kuvo.conf", {data, file.size()});
    const platform::ParsedOptions parsed = platform::ParseHostOptions(args, "kuvo.conf");

    Require(Clean(parsed.err) && Clean(parsed.warnings));
    if (parsed.exitCode) {
        Require(*parsed.exitCode == 0 || *parsed.exitCode == platform::UsageExitCode);
        // A failure says so in one line that starts with the program's name.
        if (*parsed.exitCode != 0) Require(parsed.err.rfind("kuvo: ", 0) == 0);
    } else {
        const platform::HostOptions& o = parsed.options;
        Require(o.volumePercent >= 0 && o.volumePercent <= 100);
        Require(o.scale >= 0 && o.scale <= 16);
        Require(!o.input.FindConflict());
    }
    return 0;
}
