// Opening a table file the way every data component does: writable when it can be (the lock bytes need it),
// with the open-mode byte locked for the kind of open asked for.
#pragma once

#include <string>

#include "platform/dbe/data_component.h"
#include "platform/dbe/os_file.h"

namespace xpp {

// Opens `path` for `mode` into `file` and locks the open-mode byte: for writing when the open is exclusive
// and the file writable (`exclusiveLock` says so), for reading otherwise; and the whole file (`flock`),
// exclusively for an exclusive open, shared for a shared one. Answers false, `file` closed, when another
// open holds the table in a way this one may not share. Raises genCode 71 when the file cannot be opened,
// or cannot be written and `mode` is not read-only.
bool openTableFile(const std::string& path, const OpenMode& mode, OsFile& file, bool& exclusiveLock);

// A shared open of `file` (writable) takes both open-mode locks exclusively for a moment, and gives them
// back shared; a create takes them exclusively on the table it replaces. Either answers false when another
// open holds (or took meanwhile) the table: a refused conversion may have dropped the shared whole-file lock,
// so the caller then closes `file`.
bool holdTableExclusively(OsFile& file);
bool holdTableShared(OsFile& file);

}  // namespace xpp
