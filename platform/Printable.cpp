// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/Printable.h"

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` that encodes a printable
// character (U+00A0 and above, no surrogates), or 0.
std::size_t PrintableSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return code >= 0xA0 ? length : 0;
}

// Whether the backslash at the start of `text` is written twice. Windows' paths are full of
// backslashes, so there it is doubled only where it could be read as the start of an escape.
bool EscapesBackslash([[maybe_unused]] std::string_view text) {
#ifdef _WIN32
    return text.size() > 1 && text[1] == 'x';
#else
    return true;
#endif
}

}  // namespace

std::string Printable(std::string_view text, std::size_t maxBytes) {
    const bool cut = text.size() > maxBytes;
    if (cut) text = text.substr(0, maxBytes);
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto c = static_cast<std::uint8_t>(text.front());
        if (c >= 0x20 && c < 0x7F) {
            if (c == '\\' && EscapesBackslash(text)) out += '\\';
            out += static_cast<char>(c);
            text.remove_prefix(1);
        } else if (const std::size_t length = PrintableSequence(text); length > 0) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
            text.remove_prefix(1);
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace platform
