// What the copy-files and erase-files windows share: the listing of a folder's files by a filter, the
// moving of marked names between two lists, the count shown after a run.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_sle.h"

namespace zy {

// The trimmed folder text with one closing "/" (added only when missing; "" stays "").
std::string WithClosingSlash(const std::string& cDir);

// The names of the regular files of `cDir` (ending in "/") that match the DOS-style filter,
// letter-case-blind; no folders, no dot-files; sorted by their upper-cased names. Empty when the folder is
// missing. Folder and names are the program's text (Windows-1252); a file whose name it cannot hold is left
// out, its name as the file system spells it put into `unheld` when given.
std::vector<std::string> MatchingFiles(const std::string& cDir, const std::string& cFilter,
                                       std::vector<std::string>* unheld = nullptr);

// Lists the folder typed in `dirField` by the filter: the field gets its closing "/", both lists are
// emptied, the matching files go into `left`. Returns the folder listed; "" (and nothing changes) when the
// field is empty.
std::string ListFolder(xpp::XbpSle& dirField, const std::string& cFilter, xpp::XbpListBox& left,
                       xpp::XbpListBox& right, std::vector<std::string>* unheld = nullptr);

// What the user is told of the names `unheld` (as the file system spells them) that a list leaves out.
std::string UnheldNamesText(const std::vector<std::string>& unheld);

// The marked items of `from`, in their order, to the end of `to`; they leave `from`, whose other items are
// then unmarked.
void MoveMarked(xpp::XbpListBox& from, xpp::XbpListBox& to);

// Every item of the list, trimmed, in list order.
std::vector<std::string> TrimmedItems(const xpp::XbpListBox& list);

// The count as the default number-to-text form (right-aligned in ten characters) followed by `what`.
std::string CountMessage(int count, const std::string& what);

}  // namespace zy
