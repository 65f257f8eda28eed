// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 to Johab at compile time, so the Korean texts of the program can be written as Hangul
// in the source and still be stored as the Johab bytes the text drawing reads:
//
//     constexpr auto Title = JohabLiteral("< 베사 >");  // Title.c_str(), Title.size()
//
// A precomposed syllable U+AC00 + (L * 21 + V) * 28 + T maps by arithmetic on its jamo indices
// to the code 1 iiiii mmmmm fffff, each field the 5-bit Johab value of that jamo. ASCII stays
// as it is. Anything else fails to compile (in a constant expression) or throws (at run time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace johab {

constexpr char32_t FirstSyllable = 0xAC00;
constexpr char32_t LastSyllable = 0xD7A3;

// The 5-bit field values of jamo index l (0..18), v (0..20) and t (0..27, 0 for no final).
// Initials run on from 2; medials skip the unused codes 8, 9, 16, 17, 24 and 25; finals skip
// 18, and 1 is the fill code for no final.
constexpr unsigned InitialField(int l) {
    return static_cast<unsigned>(l) + 2;
}
constexpr unsigned MedialField(int v) {
    return static_cast<unsigned>(v < 5 ? v + 3 : v < 11 ? v + 5 : v < 17 ? v + 7 : v + 9);
}
constexpr unsigned FinalField(int t) {
    return static_cast<unsigned>(t < 17 ? t + 1 : t + 2);
}

// The two-byte Johab code of a precomposed syllable.
constexpr std::uint16_t SyllableCode(char32_t syllable) {
    if (syllable < FirstSyllable || syllable > LastSyllable)
        throw std::invalid_argument("not a Hangul syllable");
    const int index = static_cast<int>(syllable - FirstSyllable);
    const int t = index % 28;
    const int v = index / 28 % 21;
    const int l = index / (28 * 21);
    return static_cast<std::uint16_t>(0x8000u | InitialField(l) << 10 | MedialField(v) << 5 |
                                      FinalField(t));
}

// Decodes the code point at `at` and moves `at` past it.
constexpr char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF8   ? -1
                      : lead >= 0xF0 ? 3
                      : lead >= 0xE0 ? 2
                      : lead >= 0xC0 ? 1
                                     : -1;
    if (extra < 0 || at + static_cast<std::size_t>(extra) > utf8.size())
        throw std::invalid_argument("bad UTF-8");
    char32_t value = lead & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(utf8[at++]);
        if ((next & 0xC0) != 0x80) throw std::invalid_argument("bad UTF-8");
        value = value << 6 | (next & 0x3Fu);
    }
    return value;
}

// Calls put(byte) for each Johab byte of the text.
template <typename Put>
constexpr void Convert(std::string_view utf8, Put&& put) {
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, at);
        if (c < 0x80) {
            put(static_cast<char>(c));
            continue;
        }
        const std::uint16_t code = SyllableCode(c);
        put(static_cast<char>(code >> 8));
        put(static_cast<char>(code & 0xFF));
    }
}

// A Johab text no longer than the UTF-8 it came from (a syllable takes 3 bytes there, 2 here),
// with a terminating zero.
template <std::size_t Capacity>
class Text {
  public:
    constexpr explicit Text(std::string_view utf8) {
        Convert(utf8, [this](char byte) { bytes[length++] = byte; });
        bytes[length] = '\0';
    }
    constexpr const char* c_str() const { return bytes; }
    constexpr std::size_t size() const { return length; }
    constexpr std::string_view view() const { return {bytes, length}; }

  private:
    char bytes[Capacity] = {};
    std::size_t length = 0;
};

}  // namespace johab

template <std::size_t N>
consteval johab::Text<N> JohabLiteral(const char (&utf8)[N]) {
    return johab::Text<N>(std::string_view(utf8, N - 1));
}
