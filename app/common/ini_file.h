// INI settings files in the program's folder, kept in memory with their comments and blank lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace zy {

// One line of a section: a key and its value; a blank line is {"", ""}, a comment {whole line, ""}.
struct IniEntry {
    std::string key;
    std::string value;
    friend bool operator==(const IniEntry&, const IniEntry&) = default;
};
struct IniSection {
    std::string name;
    std::vector<IniEntry> entries;
    friend bool operator==(const IniSection&, const IniSection&) = default;
};
// The sections in file order. A loaded file always starts with the pseudo-section kIniNulSection that
// holds what stands before the first section header; its header is never written.
using IniArray = std::vector<IniSection>;
inline constexpr std::string_view kIniNulSection = "**NUL SECTION**";

// Sections and items are given by name (text, matched letter-case-blind, the first match counts) or by
// number: section n is element n + 1 of the array (real sections count from 1, 0 is the pseudo-section);
// item n is the n-th key of its section, comments and blank lines not counted.

// Reads the file `cFile` (".INI" appended when the name has no ".") from the program's folder, which
// becomes the calling thread's default directory (SET 7). Lines end at CR (an LF right after it belongs to
// the line end); blank lines, comments (";"), "[section]" headers and "key=value" lines (split at the first
// "=", nothing trimmed) are kept, other lines dropped. An empty array when the file cannot be opened.
IniArray IniLoad(std::string_view cFile);

// Writes the array as `cFile` ("APPLIC" when empty; ".INI" appended when the name has no ".") in the
// program's folder, every line ending in CR LF. The text goes to a temporary file beside it that then
// replaces the old file; false when any write, the close or the replacement fails, and the old file is
// then left as it was.
bool IniSave(const IniArray& aIni, std::string_view cFile = {});

// The value of a key (its name with lGetName); the section's name when xItem is NIL; nullopt when the
// section or the key is missing. Numbered sections: 1 to the array's length - 1.
std::optional<std::string> IniGet(const IniArray& aIni, const xpp::Value& xSection,
                                  const xpp::Value& xItem = {}, bool lGetName = false);

// Sets a key's value in place. A missing named section is appended to the array, a missing named key to
// the end of its section. False, with nothing changed, for a section number outside 1 to length - 1, an
// item number beyond the section's keys, or a NIL item.
bool IniPut(IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem, std::string cValue);

// The number of keys of a section (0 when it is missing); with xSection NIL the number of sections, the
// array's length - 1.
long IniCount(const IniArray& aIni, const xpp::Value& xSection = {});

// Whether the section exists and, when xItem is given, the key (by number: at least that many keys).
bool IniExists(const IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem = {});

// Removes the section (xItem NIL) or the key when present. Always true.
bool IniDel(IniArray& aIni, const xpp::Value& xSection, const xpp::Value& xItem = {});

// A new array without sections.
IniArray IniIni();

// Whether an entry is a key: not empty and not a comment.
bool IsAKey(std::string_view cItem);

// The position (from 1) of the nItem-th key of section element nOutPos (from 1); 0 when the section has
// fewer keys; 1 for an nItem of 0.
long NthItemPos(const IniArray& aIni, long nOutPos, long nItem);

}  // namespace zy
