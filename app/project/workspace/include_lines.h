// The include lines of a program file: the texts after "#INCLUDE" and the include menu's entries they give.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zy {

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
