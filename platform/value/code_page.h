// Windows-1252, the code page of the application's text, against Unicode code points.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// The code point of byte `c`; the bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the code points of their own value.
char32_t cp1252ToUnicode(unsigned char c);

// The byte of code point `u` (as cp1252ToUnicode gives it back); '?' for a code point the code page lacks.
char unicodeToCp1252(char32_t u);

// A code point as the program names it in its texts: "U+65E5".
std::string codePointText(char32_t u);

// The characters of `text` that the code page has no place for, each once in the order they first come, as
// the program shows such characters: "<U+65E5><U+672C>"; "" when the code page holds the whole text. What
// comes into the program's text from outside (pasted, typed) is checked here, so that no character ever
// becomes a "?" on the way in.
std::string unheldLetters(std::u32string_view text);

}  // namespace xpp
