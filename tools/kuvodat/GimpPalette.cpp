// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/kuvodat/GimpPalette.h"

#include <sstream>

#include "common/AtomicFile.h"
#include "common/InputFile.h"
#include "common/Png.h"

namespace kuvodat {
namespace {

// Turns the 256-colour palette into GIMP's text format and back, widening components from 6 to 8
// bits on writing and narrowing them on reading. The reader goes line by line and stops at the
// first fault. It fills a local palette and copies it out only after the last check, so a failed
// read leaves the caller's palette as it was.
constexpr const char* Magic = "GIMP Palette";

// getline removes only the newline, so a file with CR LF line ends would otherwise fail the exact
// comparison with Magic.
std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::string WriteGimpPalette(const std::string& path, const Palette& palette) {
    std::ostringstream out;
    out << Magic << "\nName: KUVO.DAT\nColumns: 16\n"
        << "# 256 colours in index order; index 255 is what sprites leave transparent.\n"
        << "# The game shows 6 bits a component: each value goes to the nearest of 64 levels.\n";
    for (std::size_t i = 0; i < palette.size(); ++i) {
        char line[64] = {};
        std::snprintf(line, sizeof line, "%3d %3d %3d\tindex %zu\n", png::Expand6To8(palette[i].r),
                      png::Expand6To8(palette[i].g), png::Expand6To8(palette[i].b), i);
        out << line;
    }
    return files::WriteWholeFile(path, out.str());
}

std::string ReadGimpPalette(const std::string& path, Palette& palette) {
    std::string text;
    if (std::string fault = files::ReadInputFile(path, files::MaxPaletteBytes, text);
        !fault.empty())
        return fault;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    std::size_t count = 0;
    bool sawMagic = false;
    Palette result{};
    while (std::getline(in, line)) {
        ++lineNumber;
        line = WithoutLineEnd(line);
        const std::string where = path + ": line " + std::to_string(lineNumber) + ": ";
        // This comes before blank lines and comments are skipped, so the magic must be the very
        // first line.
        if (!sawMagic) {
            if (line != Magic)
                return path + ": not a GIMP palette (it must begin with \"" + Magic + "\")";
            sawMagic = true;
            continue;
        }
        if (line.empty() || line[0] == '#' || StartsWith(line, "Name:") ||
            StartsWith(line, "Columns:"))
            continue;
        std::istringstream fields(line);
        int r = -1;
        int g = -1;
        int b = -1;
        // Anything after the third number, such as a colour's name, is ignored; a line with only
        // two numbers is a fault.
        if (!(fields >> r >> g >> b)) return where + "expected red, green and blue";
        if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
            return where + "a component is outside 0 to 255";
        // Checked before storing, since a 257th colour would be written past the end of the array.
        if (count == result.size()) return where + "more than 256 colours";
        result[count++] = {To6Bit(r), To6Bit(g), To6Bit(b)};
    }
    // Only a file without a single line gets here, as a wrong first line has already returned.
    if (!sawMagic)
        return path + ": not a GIMP palette (it must begin with \"" + std::string(Magic) + "\")";
    if (count != result.size())
        return path + ": " + std::to_string(count) + " colours; KUVO.DAT needs 256";
    palette = result;
    return {};
}

}  // namespace kuvodat
