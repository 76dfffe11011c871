// Code pages against Unicode code points: Windows-1252, the code page of the application's text, and the code
// pages a table's text may be in, which meet the program's text where a table's field is shown or written.
#pragma once

#include <optional>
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

// --- The code page of a table's text, by its number: 437, 850, 852, 866, 1250, 1251, 1252, ... (the
// single-byte code pages a table's header can name), or kCodePageUtf8.
inline constexpr int kCodePageUtf8 = 65001;
// The code page of the program's text, and of a table that declares none.
inline constexpr int kCodePageProgram = 1252;

// Whether the program converts text of code page `cp`. Text of any other code page is taken byte for byte
// as the program's text, as if it were Windows-1252.
bool convertsCodePage(int cp);

// The code page as messages name it: "Windows-1251", "MS-DOS 437", "Macintosh 10000", "UTF-8".
std::string codePageName(int cp);

// The characters of a table's text `bytes` in code page `cp`. In UTF-8 a byte that starts no well-formed
// sequence is one character U+FFFD; a code page the program does not convert reads as Windows-1252.
std::u32string codePageText(int cp, std::string_view bytes);

// The bytes of `text` in code page `cp`; nullopt when the code page has no place for some of its characters
// (unheldLetters(cp, text) names them).
std::optional<std::string> codePageBytes(int cp, std::u32string_view text);

// unheldLetters for code page `cp`.
std::string unheldLetters(int cp, std::u32string_view text);

// A table's text in code page `cp` as the program's text; a character the program's text lacks becomes "?"
// and `whole` (when given) is set false. Identity for Windows-1252 and for code pages the program does not
// convert.
std::string programText(int cp, std::string_view bytes, bool* whole = nullptr);

// The program's text `text` as a table's text in code page `cp`; nullopt when that code page has no place
// for some of its characters, which `unheld` (when given) then names as unheldLetters does.
std::optional<std::string> tableText(int cp, std::string_view text, std::string* unheld = nullptr);

}  // namespace xpp
