// The include lines of a program file: the texts after "#INCLUDE" and the include menu's entries they give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zy {

// The text of a program file as the program's text (Windows-1252). A file that is valid UTF-8 (as sources
// are written on this system) is taken as UTF-8: each line converted, one with a character the code page
// lacks shown as shownDiskName shows it, except an "#include" line: its name (the text after "#include",
// trimmed, without its quotes, apostrophes or square brackets) goes to `unheld` as written, and the line is
// left out. Any other file is the program's text already and is taken as it is.
std::string SourceText(std::string_view raw, std::vector<std::string>& unheld);

// The include texts of the upper-cased program text `text`, in file order: for each "#INCLUDE" the
// characters from the ninth after its start up to the next carriage return or line feed (or the end),
// trimmed. Each text that names a .CH or .PRG file and is not yet in `includes` is appended to it; with
// `impPrgFlag` a .PRG text whose second character is "_" is not (a program written with a leading
// underscore).
std::vector<std::string> ParseIncludeLines(std::string_view text, bool impPrgFlag,
                                           std::vector<std::string>& includes);

// The INCLUDES memo of a program: "#include " + text + CR LF for each include text, in order.
std::string IncludesText(const std::vector<std::string>& lines);

}  // namespace zy
