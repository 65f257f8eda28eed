// SPDX-License-Identifier: GPL-2.0-or-later
// A length byte followed by up to 255 bytes of text, ASCII or Johab-encoded Hangul.
// Each use has a fixed capacity; storing a longer text keeps its first bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t Capacity = 255>
class ShortString {
    static_assert(Capacity >= 1 && Capacity <= 255);

  public:
    constexpr ShortString() = default;
    constexpr ShortString(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose
    template <std::size_t Other>
    constexpr ShortString(const ShortString<Other>& other) {  // NOLINT
        Assign(other.View());
    }

    constexpr void Assign(std::string_view text) {
        length = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
        std::copy_n(text.begin(), length, bytes.begin());
    }
    constexpr void Append(std::string_view text) {
        const std::size_t room = Capacity - length;
        const std::size_t n = std::min(text.size(), room);
        std::copy_n(text.begin(), n, bytes.begin() + length);
        length = static_cast<std::uint8_t>(length + n);
    }

    constexpr std::size_t Length() const { return length; }
    constexpr bool Empty() const { return length == 0; }
    // Byte at 1-based position p, as the text drawing counts them.
    constexpr std::uint8_t At(std::size_t p) const {
        return static_cast<std::uint8_t>(bytes[p - 1]);
    }
    constexpr std::string_view View() const { return {bytes.data(), length}; }
    static constexpr std::size_t capacity = Capacity;

  private:
    std::uint8_t length = 0;
    std::array<char, Capacity> bytes{};
};

using MenuText = ShortString<255>;
