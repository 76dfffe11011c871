// Names between the program's text and the file system. The program's text (what its tables, menus and
// windows hold) is bytes in the code page Windows-1252; the file system spells names in UTF-8. A name read
// from the disk or typed by the user goes to a table, a menu, a batch file and back to the disk through
// these functions, so that it names the same file everywhere.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

// The code page of the program's text, for messages.
inline constexpr std::string_view kTextCodePage = "Windows-1252";

// `text` (a name or a path in the program's text) as the file system spells it.
std::string toDiskName(std::string_view text);

// A name as the file system spells it, in the program's text; nothing when it holds a character the code
// page has no place for, or bytes that are no UTF-8.
std::optional<std::string> fromDiskName(std::string_view disk);

// The disk name `disk` for a message in the program's text: each character the code page lacks as
// "<U+65E5>", each byte that is no UTF-8 as "<0xE4>".
std::string shownDiskName(std::string_view disk);

// Why the disk name `disk` cannot be kept in the program's text (in `where`, e.g. "CODE.DBF"): it names the
// name (as shownDiskName) and its first character the code page lacks.
std::string unheldNameReason(std::string_view disk, std::string_view where);

// `name` with each character beyond ASCII as "_": one "_" for each character of the file system's UTF-8 and
// for each other byte from 0x80 on (a character of the program's text). What a table's alias and the like,
// which take ASCII letters only, are made of from a file name, the same from either spelling.
std::string asciiName(std::string_view name);

// True when `text` holds "?" or "*", the wildcards of a file name: no name the user gives may hold them.
bool holdsWildcard(std::string_view text);

// The existing file or folder that `name` (in the program's text; "\" counts as "/") means, as the file
// system spells it: each component taken as written when it exists, else from the single entry of its
// folder whose name equals it but for letter case (the code page's letters: "ÜNÏCODE.PRG" finds
// "ünïcode.prg"); from the first component that has no such entry on, the rest as written.
std::string diskPath(std::string_view name);

// The name diskPath finds, in the program's text (for a batch file or a message that names the file as the
// folder holds it); `name` with "/" for "\" when the found name cannot be held in the program's text.
std::string resolvedText(std::string_view name);

// The name under which the file `name` (program's text) is created or written anew, as the file system
// spells it: its folder as diskPath finds it and its file part as written; a file part without a lower-case
// letter (a name stored upper-case) means the existing file whose name equals it but for letter case.
std::string diskCreationPath(std::string_view name);

// DIRECTORY(pattern, attributes) for a pattern in the program's text, with the names in the program's text.
// Entries whose names the code page cannot hold are left out; their disk names go to `unheld` when given.
Value directoryOf(std::string_view pattern, std::string_view attributes = {},
                  std::vector<std::string>* unheld = nullptr);

}  // namespace xpp
