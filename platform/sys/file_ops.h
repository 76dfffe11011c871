// Whole files by name: FILE, FERASE, FRENAME, MEMOREAD, MEMOWRIT. Names are resolved case-insensitively
// (path.h); each function sets the calling thread's FERROR() (file_io.h).
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// FILE(name): true when a file (not a folder) of that name exists. A name with "*" or "?" in its last
// component is a DIRECTORY pattern: true when it matches at least one file.
bool file(std::string_view name);
// FERASE(name): 0 when erased, else -1 with FERROR: 2 not found, 5 a folder or denied, 32 the file is open
// through FOPEN or a table engine anywhere (as the other runtimes' systems refuse it).
int fErase(std::string_view name);
// FRENAME(old, new): 0 when renamed, else -1 with FERROR: 2 old not found, 183 new exists (a change of
// letter case only is allowed), 32 old is open, 17 another file system.
int fRename(std::string_view oldName, std::string_view newName);
// MEMOREAD(name): the file's bytes; "" when it is missing or cannot be read (FERROR tells why).
std::string memoRead(std::string_view name);
// MEMOWRIT(name, text): replaces the file's content (creating it); false when it cannot be written.
bool memoWrit(std::string_view name, std::string_view text);

// Creates the folder `name` (its parent must exist; one trailing separator is ignored). 0 when created,
// else -1 with FERROR (183 when it exists, 3 when the parent is missing).
int makeDir(std::string_view name);
// Moves a file like fRename, also to another file system (copied, then erased there). 0 or -1 (FERROR).
int moveFile(std::string_view oldName, std::string_view newName);
// The process's current directory, ending in "/".
std::string currentDirectory();

}  // namespace xpp
