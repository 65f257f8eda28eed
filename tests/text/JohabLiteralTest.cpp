// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>

#include "text/JohabLiteral.h"

namespace {

std::string Utf8Of(char32_t c) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

std::string ToJohab(std::string_view utf8) {
    std::string out;
    johab::Convert(utf8, [&](char byte) { out.push_back(byte); });
    return out;
}

// The converter is usable in constant expressions; a few codes known by heart.
static_assert(JohabLiteral("가").view() == "\x88\x61");
static_assert(JohabLiteral("한").view() == "\xD0\x65");
static_assert(JohabLiteral("꽃").view() == "\x8D\xB9");
static_assert(JohabLiteral("A 의").view() == "A \xB7\x81");
static_assert(JohabLiteral("").size() == 0);

TEST(JohabLiteral, AgreesWithIconvForEverySyllable) {
    iconv_t cd = iconv_open("JOHAB", "UTF-8");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "iconv lacks JOHAB";
    for (char32_t c = johab::FirstSyllable; c <= johab::LastSyllable; ++c) {
        std::string in = Utf8Of(c);
        char out[8] = {};
        char* inPtr = in.data();
        char* outPtr = out;
        std::size_t inLeft = in.size();
        std::size_t outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
        ASSERT_EQ(ToJohab(Utf8Of(c)), std::string(out, outPtr)) << std::hex << unsigned(c);
    }
    iconv_close(cd);
}

TEST(JohabLiteral, RefusesWhatJohabTextCannotHold) {
    for (const char* bad : {"\xE3\x81\x82",  // a kana
                            "\xC3\xA9",      // a Latin letter with an accent
                            "\xEA\xB0",      // a syllable cut short
                            "\xEA\x41\x80",  // a broken continuation byte
                            "\x80"}) {       // a lone continuation byte
        EXPECT_THROW(ToJohab(bad), std::invalid_argument) << bad;
    }
}

}  // namespace
