// SPDX-License-Identifier: GPL-2.0-or-later
// Ascii.Fnt and GHan10.Fnt through their loader alone, without starting the game: a missing
// file ends the program through the start-up exit and one that ends inside a record through the
// run-time error stop; otherwise every whole record up to the table's size fills its slot in
// order, the slots after stay empty, and the bytes past the table's last slot are left unread.
//
// Input: the two files as fuzzsupport::PlaceFontFiles makes them (fuzz/LoaderInputs.h), the
// same as the whole-program target's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderInputs.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "text/Fonts.h"

namespace {

using fuzzsupport::Require;

using File = std::optional<std::vector<std::uint8_t>>;

// The table holds the file's records in order, as many as fit.
template <typename Table>
void RequireLoaded(const Table& table, const std::vector<std::uint8_t>& file) {
    std::size_t at = 0;
    for (const auto& slot : table) {
        if (at >= file.size()) {
            Require(slot == nullptr);
            continue;
        }
        Require(slot != nullptr);
        Require(
            std::equal(slot->begin(), slot->end(), file.begin() + static_cast<std::ptrdiff_t>(at)));
        at += slot->size();
    }
}

// The exit a font file ends the program with, or 0 when it loads.
template <typename Table>
int ExitFor(const Table&, const File& file) {
    if (!file) return FatalExitCode;
    const std::size_t record = sizeof(typename Table::value_type::element_type);
    const bool endsInsideARecord =
        file->size() % record != 0 && file->size() / record < std::tuple_size_v<Table>;
    return endsInsideARecord ? platform::ErrorFileRead : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    fuzzsupport::InputReader in({data, size});
    const fuzzsupport::FontFiles files = fuzzsupport::PlaceFontFiles(in);
    // Ascii.Fnt is read first: its fault, if it has one, is the one that ends the program.
    const int asciiExit = ExitFor(AsciiGlyphs, files.ascii);
    const int expectedExit = asciiExit != 0 ? asciiExit : ExitFor(HangulGlyphs, files.hangul);
    fuzzsupport::LoaderHost();
    try {
        LoadFonts();
        Require(expectedExit == 0);
        RequireLoaded(AsciiGlyphs, *files.ascii);
        RequireLoaded(HangulGlyphs, *files.hangul);
    } catch (const platform::ProgramExit& exit) {
        Require(exit.code == expectedExit);
    }
    return 0;
}
