// XbpFileDialog: the file chooser for opening and saving. open() and saveAs() wait in the calling thread
// until the user answers. The dialog never asks whether to overwrite a file: the caller decides.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/value/value.h"

namespace xpp {

class XbpFileDialog {
  public:
    // Configuration.
    std::string title;  // "" the toolkit's own
    // {description, pattern} pairs, e.g. {"DBF Files", "*.DBF"}. Patterns match without regard to case; a
    // pattern without "*" or "?" is an extension ("DBF" and ".DBF" stand for "*.DBF", ".*" for every file).
    std::vector<std::pair<std::string, std::string>> fileFilters;
    bool center = true;
    std::string defExtension;  // added by saveAs() to a name without extension
    std::string startFolder;   // used when the default name has no folder; "" the user's home folder
    // Names as the file system spells them (UTF-8): the default name and start folder given, and the paths
    // answered, so that a name the program's text cannot hold comes back as the file's own. Off: both are
    // in the program's text.
    bool diskNames = false;

    bool create() { return true; }
    bool destroy() { return true; }

    // The user picks existing files. `defaultName` may hold a folder, a name or a mask ("/data/*.DBF").
    // Answers the path, with `multiple` an array of paths, NIL when cancelled.
    Value open(const std::string& defaultName = {}, bool lCenter = true, bool multiple = false);
    // The user names a file to write (it may exist). Answers the path, NIL when cancelled.
    Value saveAs(const std::string& defaultName = {}, bool lCenter = true);
};

}  // namespace xpp
