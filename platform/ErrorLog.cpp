// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/ErrorLog.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// A run that goes wrong says so in a few lines; one that says the same thing over and over
// keeps its first ones.
constexpr std::size_t MaxKept = 32;

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Kept() {
    static std::vector<std::string> lines;
    return lines;
}

}  // namespace

void ReportError(const std::string& line) {
    std::fprintf(stderr, "kuvo: %s\n", line.c_str());
    const std::lock_guard hold(Lock());
    if (Kept().size() < MaxKept) Kept().push_back(line);
}

std::vector<std::string> ReportedErrors() {
    const std::lock_guard hold(Lock());
    return Kept();
}

}  // namespace platform
