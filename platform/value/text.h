// Text functions on byte strings (the table's code page): positions are 1-based as in xBase.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

std::string upper(std::string_view s);  // ASCII and Windows-1252 letters
std::string lower(std::string_view s);
std::string rtrim(std::string_view s);  // TRIM/RTRIM: trailing blanks
std::string ltrim(std::string_view s);  // leading blanks, tabs, CR, LF
std::string alltrim(std::string_view s);
std::string substr(std::string_view s, long start, long count = -1);  // negative start counts from the end
std::string left(std::string_view s, long n);
std::string right(std::string_view s, long n);
std::size_t at(std::string_view needle, std::string_view hay);   // 0 when absent or needle empty
std::size_t rat(std::string_view needle, std::string_view hay);
std::string space(long n);
std::string replicate(std::string_view s, long n);
std::string padl(std::string_view s, long n, char fill = ' ');
std::string padr(std::string_view s, long n, char fill = ' ');
std::string padc(std::string_view s, long n, char fill = ' ');
std::string strtran(std::string_view s, std::string_view search, std::string_view repl = {}, long start = 1,
                    long count = -1);
std::string stuff(std::string_view s, long start, long del, std::string_view ins);
bool isAlpha(std::string_view s);   // first character
bool isDigit(std::string_view s);
bool isUpper(std::string_view s);
bool isLower(std::string_view s);
std::string descend(std::string_view s);  // key complement for descending text keys
bool contains(std::string_view needle, std::string_view hay);  // the $ operator

// MLCOUNT/MEMOLINE with word wrap: every line within `width`, broken at blanks where possible, a longer
// word cut at the width; CR LF and LF end lines; tabs expand to `tabSize`.
long mlCount(std::string_view text, long width = 79, long tabSize = 4, bool wrap = true);
std::string memoLine(std::string_view text, long width = 79, long line = 1, long tabSize = 4, bool wrap = true);

}  // namespace xpp
