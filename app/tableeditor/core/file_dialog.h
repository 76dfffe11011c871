// The editor's file dialog for tables, and what the open dialogs offer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace xpp {
class XbpFileDialog;
}

namespace zy {

// The file-open dialog on cDirectory (a "/" added when it ends in no separator) + "*." + cExtension with the
// filters "DBF Files", "CSV Files", "SDF Files", "TXT Files". With lMultiple (NIL: true) an array of full
// names, else one name as text, each as the file system spells it (the folder given so too); NIL when
// cancelled. The focus goes back where it was. With `cFolder`, the
// dialog opens there instead.
xpp::Value ReadFile(const xpp::Value& lMultiple = {}, const std::string& cFolder = {});

// The save dialog `dialog` on `folder` (as the file system spells it) + `mask`: the name the user gives, as
// the file system is to spell the file (diskCreationPath); "" when cancelled.
std::string SaveAsOnDisk(xpp::XbpFileDialog& dialog, const std::string& folder, const std::string& mask);

// `cFile` up to and including its last "/" or "\"; "" when it has neither.
std::string FilePath(std::string_view cFile);

// The engines offered by the open dialog: the visible ones of DBELIST, sorted by name.
std::vector<std::string> VisibleEngines();

}  // namespace zy
