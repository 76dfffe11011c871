// Folder functions of the file tools and the shell: testing whether a folder takes new files and making
// folders. They run in the thread that calls them.
#pragma once

#include <string>

namespace zy {

// The name of the file that tests whether a folder takes new files. An existing file of this name is never
// opened, changed or erased (xpp::probeNewFile).
inline constexpr const char* kProbeFileName = "XYXYXY.TXT";

// The trimmed path with a closing separator ("/" appended when it ends in neither "/" nor "\"; "" gives "/").
std::string WithClosingSeparator(const std::string& cPath);

// True when the folder `cPath` (in the program's text, as a table or a window holds it; it reaches the disk
// as the file system spells it) takes new files. Otherwise, with lCreate, asks "Dir <path/> does not exist.
// Create?" ("New Dir?", Yes/No) and makes it on Yes; a failure says "ERROR- Directory not created!" followed
// by a line with the folder and why ("<path/>: Permission denied.") and one with what to do (make the
// parent folder first, make it writable, or make room on a full disk). False else.
bool IsADir(const std::string& cPath, bool lCreate);
// "ERROR- Directory not created!", then the folder `path` (with its closing separator), why (FERROR of the
// make that failed) and what to do, as IsADir tells it.
std::string NotCreatedText(const std::string& path);
// Makes the path's last component (its parent must exist; a closing separator is ignored); the path is the
// program's text, made as the file system spells it (diskPath). True when made.
bool tdMakeDir(const std::string& cPathDir);

}  // namespace zy
