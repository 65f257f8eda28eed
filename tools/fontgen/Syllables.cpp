// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/fontgen/Syllables.h"

#include <iconv.h>

#include <algorithm>
#include <stdexcept>

#include "text/JohabLiteral.h"

// Converts between syllable numbers and UTF-8 and builds two selections of syllables. SyllablesOf
// decodes a text into numbers, and GameSyllables runs it over GameTexts and drops the repeats.
// KsX1001Syllables works apart from the texts and returns a table indexed by the same numbers.
std::string SyllableUtf8(int syllable) {
    const char32_t c = FirstSyllableCode + static_cast<char32_t>(syllable);
    // Syllables run from U+AC00 to U+D7A3, so three bytes are always right: number 0 gives 0xEA
    // 0xB0 0x80.
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
}

const std::vector<std::string>& GameTexts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> texts = {
        // The command menu, the about box and its keys line.
        " 이 게임은 뭘까 ", " 능력치를  보자 ", " 옵션을  바꾸자 ", " 시점을  바꾼다 ",
        " 게임을  끝낸다 ", "< 베사 모드 쿼터뷰 롤플레잉 스크롤 >", "  화살표: 이동  ESC: 메뉴 ",
        // The status window's labels and the party's names.
        "이    름 : ", "체    력 : ", "마    력 : ", "레    벨 : ", "경 험 치 : ", "듀라스",
        "아리샤", "에스나"};
    return texts;
}

std::vector<int> SyllablesOf(const std::string& utf8) {
    std::vector<int> syllables;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = johab::NextCodePoint(utf8, at);
        // Skips any other character as well as ASCII. Repeated syllables are kept, in text order.
        if (c >= johab::FirstSyllable && c <= johab::LastSyllable)
            syllables.push_back(static_cast<int>(c - FirstSyllableCode));
    }
    return syllables;
}

std::vector<int> GameSyllables() {
    std::vector<int> distinct;
    for (const std::string& text : GameTexts()) {
        for (const int s : SyllablesOf(text)) {
            // A linear search instead of a set, because the result must keep the order of first
            // use.
            if (std::find(distinct.begin(), distinct.end(), s) == distinct.end())
                distinct.push_back(s);
        }
    }
    return distinct;
}

std::vector<bool> KsX1001Syllables() {
    iconv_t cd = iconv_open("UCS-2BE", "EUC-KR");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv lacks EUC-KR");
    std::vector<bool> inSet(SyllableCount, false);
    for (int lead = 0xB0; lead <= 0xC8; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[4] = {};
            char* inPtr = in;
            char* outPtr = reinterpret_cast<char*>(out);
            std::size_t inLeft = 2;
            std::size_t outLeft = sizeof out;
            // The call with null buffers resets the converter, so a pair that failed leaves no
            // state behind for the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Not every lead and trail pair need be a character; those iconv refuses stay false.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
                continue;
            // UCS-2BE puts the high byte first: 0xB0 0xA1 converts to 0xAC 0x00, which is U+AC00,
            // number 0.
            const char32_t c = static_cast<char32_t>(out[0] << 8 | out[1]);
            if (c >= johab::FirstSyllable && c <= johab::LastSyllable)
                inSet[c - FirstSyllableCode] = true;
        }
    }
    iconv_close(cd);
    return inSet;
}
