// The code page of a table's text, as the table declares it: the ".cpg" file beside the table (as shapefile
// tools write it: "UTF-8", "1251", "ANSI 1251", "CP1251"), else the header's code page byte, else
// Windows-1252. A table made from another (a new structure, a copy, an export) keeps both declarations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xpp {

// What a table declares of its text's code page.
struct CodePageMark {
    std::uint8_t headerByte = 0;     // byte 29 of the header (0: none)
    std::optional<std::string> cpg;  // the text of the ".cpg" file beside the table; nullopt: no such file
};

// The code page number that header byte `mark` names (437 for 0x01, 1251 for 0xC9, ...); 0 for a byte that
// names none.
int codePageOfMark(std::uint8_t mark);

// The code page number the text of a ".cpg" file names (65001 for UTF-8); 0 for a text that names none.
int codePageOfCpg(std::string_view text);

// The code page of the text of a table that declares `mark`: the ".cpg" file's when it names one, else the
// header byte's, else Windows-1252.
int tableCodePage(const CodePageMark& mark);

// What table file `tablePath` declares, open or not: its header's code page byte and its ".cpg" file.
// Nothing is declared by a file too short for a header. Raises genCode 71 when a file cannot be read.
CodePageMark codePageMarkOf(const std::string& tablePath);

// The ".cpg" file beside table `tablePath` (the same name, in the letter case of the table's extension, or
// one differing only in letter case).
std::string cpgPathFor(const std::string& tablePath);

// The text of the ".cpg" file beside table `tablePath`; nullopt when there is none. Raises genCode 71 when
// the file is there but cannot be read.
std::optional<std::string> readCpgFile(const std::string& tablePath);

// Writes `text` as the ".cpg" file beside table `tablePath` (under the table's own name, with the letter case
// of its extension). Raises genCode 70 when it cannot be written.
void writeCpgFile(const std::string& tablePath, std::string_view text);

}  // namespace xpp
