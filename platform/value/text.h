// Text functions on byte strings (the table's code page): positions are 1-based as in xBase.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

std::string upper(std::string_view s);                      // ASCII and Windows-1252 letters
void upperInPlace(std::string& s);                          // as upper(), in s itself
void upperInPlace(char* p, std::size_t n);                  // as upper(), in the n bytes at p
void upperCopy(char* to, const char* from, std::size_t n);  // upper() of the n bytes at from, into to
std::string lower(std::string_view s);
// ASCII letters only, other bytes as they are, under every locale: names of files, tags and types, which may
// hold UTF-8 bytes that a Windows-1252 upper() would change.
char asciiUpper(char c);
char asciiLower(char c);
std::string asciiUpper(std::string_view s);
std::string asciiLower(std::string_view s);
std::string rtrim(std::string_view s);  // TRIM/RTRIM: trailing blanks
std::string ltrim(std::string_view s);  // leading blanks, tabs, CR, LF
std::string alltrim(std::string_view s);
// SUBSTR: negative start counts from the end, start 0 is 1; count < 0 means "to the end".
std::string substr(std::string_view s, long start, long count = -1);
std::string left(std::string_view s, long n);
std::string right(std::string_view s, long n);
std::size_t at(std::string_view needle, std::string_view hay);  // 0 when absent or needle empty
std::size_t rat(std::string_view needle, std::string_view hay);
std::string space(long n);
std::string replicate(std::string_view s, long n);
// PADL/PADR/PADC: padded to exactly n, or cut to its first n characters.
std::string padl(std::string_view s, long n, char fill = ' ');
std::string padr(std::string_view s, long n, char fill = ' ');
std::string padc(std::string_view s, long n, char fill = ' ');
// STRTRAN: replaces occurrences `start`, start + 1, ... of `search` (count < 0: all); empty search:
// unchanged.
std::string strtran(std::string_view s, std::string_view search, std::string_view repl = {}, long start = 1,
                    long count = -1);
std::string stuff(std::string_view s, long start, long del, std::string_view ins);
// Tests of the first character ("" gives false); letters are ASCII and Windows-1252 letters.
bool isAlpha(std::string_view s);
bool isDigit(std::string_view s);
bool isUpper(std::string_view s);
bool isLower(std::string_view s);
std::string descend(std::string_view s);  // key complement for descending text keys: each byte 256 - b
bool contains(std::string_view needle, std::string_view hay);  // the $ operator; false for an empty needle
bool blank(std::string_view s);  // empty or nothing but spaces (a field left unfilled)

// MLCOUNT/MEMOLINE with word wrap: every line within `width`, broken after a blank where possible, a longer
// word cut at the width; CR LF, LF and CR end lines (a break at the very end starts no new line; a line
// break right after a wrap point adds no empty line); tabs expand to the next multiple of `tabSize` (at most
// `width`). Without wrap a long line is cut at the width and its rest not shown. MEMOLINE pads its line with
// blanks to `width`; a line that does not exist (also any line of "") is `width` blanks. MLCOUNT("") is 0.
long mlCount(std::string_view text, long width = 79, long tabSize = 4, bool wrap = true);
std::string memoLine(std::string_view text, long width = 79, long line = 1, long tabSize = 4,
                     bool wrap = true);

}  // namespace xpp
