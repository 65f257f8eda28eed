// SPDX-License-Identifier: GPL-2.0-or-later
// Ascii.Fnt and GHan10.Fnt as outside input, then text drawn with what they loaded: fonts of
// any length (empty, short of a record, more glyphs than the tables hold), and text of any
// bytes at any place, with and without outline, in every style.
//
// Input: the two files as fuzzsupport::PlaceFontFiles makes them (fuzz/LoaderInputs.h), a flags
// byte, two lengths and two seed bytes; then texts, each as x, y (16-bit),
// colour, a style byte (bit 0 outline, bits 1-2 TextStyle, bit 3 drawn as a cell text with its
// bar, x and y then being column and row), a length byte and the text's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/ShortString.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoaderInputs.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "screen/VirtualScreen.h"
#include "tests/support/ProgramState.h"
#include "text/Fonts.h"
#include "text/TextDrawing.h"

namespace {

using fuzzsupport::InputReader;

void DrawTexts(InputReader& in) {
    while (!in.Empty()) {
        const std::uint16_t x = in.Word();
        const std::uint16_t y = in.Word();
        const std::uint8_t colour = in.Byte();
        const std::uint8_t style = in.Byte();
        const auto bytes = in.Bytes(in.Byte());
        const MenuText text(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        SetTextStyle(static_cast<std::uint8_t>((style >> 1) & 3));
        if ((style & 8) != 0) {
            DrawCellText(x, y, text, colour, static_cast<std::uint8_t>(~colour));
        } else {
            DrawText(x, y, text, colour, (style & 1) != 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::EnterWorkFolder();
    InputReader in({data, size});
    fuzzsupport::PlaceFontFiles(in);

    platform::HeadlessHost host;
    gamesupport::ResetProgramState();
    if (AllocateVirtualScreen()) {
        try {
            LoadFonts();
            DrawTexts(in);
        } catch (const platform::ProgramExit&) {
            // A missing file or a short record: the program ends there.
        }
    }
    gamesupport::ResetProgramState();
    return 0;
}
