// SPDX-License-Identifier: GPL-2.0-or-later
// The whole game under a stream of keystrokes: turns, the command menu, the about box, the
// status window, changes of view and quitting, with the song playing on the emulated clock.
// Whatever is typed, the game must neither crash nor hang, and it ends only when told to quit,
// with exit code 0 and nothing on standard output but its start-up line. After the input's
// keys the way out of any menu and the quit command are typed: the game must then end.
//
// Input: a 16-bit time of day (which seeds the map), then one byte per keystroke: the low four
// bits pick the key, bit 7 types the next key straight after it, before the game has looked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "fuzz/FuzzSupport.h"
#include "tests/support/GameHarness.h"

namespace {

using fuzzsupport::InputReader;
using gamesupport::GameHarness;
using gamesupport::RunEnd;

// The game's keys, others it ignores, and a keystroke with neither code.
constexpr KeyCode Keys[16] = {KeyUp,        KeyDown, KeyLeft, KeyRight, KeyEsc,        KeySpace,
                              KeyEnter,     'a',     0x13B,   0x147,    0x148 - 0x100, '0',
                              0x100 + 0x50, KeyEsc,  KeyDown, 0};
constexpr std::uint64_t SamplesPerPoll = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InputReader in({data, size});
    gamesupport::HarnessOptions options;
    options.timeOfDay = in.Word();
    options.samplesPerPoll = SamplesPerPoll;
    GameHarness game(options);
    game.Type(
        [&in]() -> std::optional<gamesupport::TypedKey> {
            if (in.Empty()) return std::nullopt;
            const std::uint8_t b = in.Byte();
            return gamesupport::TypedKey{Keys[b & 15], 0, (b & 0x80) != 0};
        },
        gamesupport::AfterKeys::Quit);
    const gamesupport::RunResult result = game.Run();
    // Quitting must always work, and end the way a normal end does.
    if (result.end != RunEnd::Exited || result.exitCode != 0 ||
        result.output != "Initializing Map...\r\n") {
        std::abort();
    }
    return 0;
}
