// SPDX-License-Identifier: GPL-2.0-or-later
// The program in a web page. The page passes "--seed N" for a fixed map.
#include <emscripten.h>

#include <charconv>
#include <cstdint>
#include <string_view>

#include "game/Game.h"
#include "platform/web/WebHost.h"

// clang-format off
EM_JS(void, PageProgramEnded, (int code), {
    Module.page.programEnded(code);
});
// clang-format on

int main(int argc, char** argv) {
    platform::WebHostOptions options;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        const std::string_view value = argv[i + 1];
        std::uint32_t seed = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
        if (arg == "--seed" && error == std::errc{} && end == value.data() + value.size()) {
            options.seed = seed;
        }
    }
    const int code = platform::RunOnWebHost(&ProgramEntry, options);
    PageProgramEnded(code);
    return code;
}
