// The data dictionary run on its own, in a thread of its own, as the table editor runs (kestrix.h).
#pragma once

#include <string>

namespace zy {

// Runs the dictionary's main window ("Data Dictionaries") in the calling thread until it is closed: an
// editor state of its own with `cDir` as the file dialogs' directory, the index and data tools and the
// applying of dictionaries installed, the editor's settings and "Kestrix.ini" applied. However it ends (a
// break included), the thread's tables are closed.
void DictionaryEditor(const std::string& cDir);

}  // namespace zy
