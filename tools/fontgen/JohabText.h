// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 to Johab, for the sample texts the generator draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// ASCII stays as it is; a precomposed Hangul syllable becomes its two Johab bytes. Throws
// std::invalid_argument for anything else.
std::string Utf8ToJohab(std::string_view utf8);
