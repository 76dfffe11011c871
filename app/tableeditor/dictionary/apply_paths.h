// The file names that applying a dictionary works with: the table in the target folder, its memo files, its
// own index file, the temporary table it is rebuilt in and the names its originals are moved aside to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zy {

// Whether `name` names a file of the folder it is joined to: not empty, not ".", no "/" or "\", no "..".
bool IsPlainFileName(std::string_view name);

// The folder (as the file system spells it), then a separator unless it already ends with one, then the name
// (the program's text, as the dictionary holds it) as the file system spells it; both trimmed first.
std::string ApplyJoin(std::string_view dir, std::string_view name);

// The path less the extension of its file-name part ("/d/CUST.DBF" -> "/d/CUST"; a dot in a folder name
// is not an extension).
std::string ApplyStem(std::string_view path);

// The temporary table a changed table is rebuilt in: the stem, "~", then the extension of the file-name
// part ("/d/CUST.DBF" -> "/d/CUST~.DBF"), so it always lies beside the table.
std::string TempTableName(std::string_view path);

// The memo file paths of a table of either kind, FPT first ("/d/CUST.FPT", "/d/CUST.DBT").
std::vector<std::string> MemoPaths(std::string_view path);

// The index file an open through `engine` takes up by itself: the stem with ".CDX" or ".NTX" for an
// engine whose name holds "CDX" or "NTX"; "" for any other engine.
std::string OwnIndexPath(std::string_view path, std::string_view engine);

// The file `path` names on disk, "" when there is none: `path` itself, or with the extension in the other
// letter case ("/d/cust.FPT" finds "/d/cust.fpt"), or for a file name without lower-case letters the file of
// that name in any letter case. A file whose name differs otherwise in letter case is another table's.
std::string ExistingFile(std::string_view path);

// The name an original file is kept under while its replacement is put in place ("CUST.DBF~").
std::string SetAsideName(std::string_view path);

}  // namespace zy
