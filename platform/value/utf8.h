// UTF-8, the encoding of the file system's names and of the text other programs write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xpp {

// The length of the well-formed UTF-8 sequence of two to four bytes starting at `at` of `s`, with its code
// point in `u`; 0 when none starts there (a byte below 0x80 starts none either).
std::size_t utf8At(std::string_view s, std::size_t at, char32_t& u);

// Appends code point `u` as UTF-8.
void appendUtf8(std::string& out, char32_t u);

}  // namespace xpp
