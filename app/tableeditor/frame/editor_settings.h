// The editor's settings file "Kestrix.ini" in the program's folder: section "DEFAULTS" and one section per
// table engine with the keys "SETTING1", "SETTING2", ...
#pragma once

#include <string>
#include <string_view>

namespace zy {

inline constexpr std::string_view kEditorIni = "Kestrix.ini";

// Applies section "DEFAULTS" to the calling editor thread: its shared state, default engine (then
// LoadDbeSettings), numbered settings, and the info line of its application window. A missing file reads
// as empty. REQUIRES: the calling thread has an editor state.
void LoadIniSettings();
// Applies the section named by the editor's cDBE, "SETTING1" on to the first empty value, to the thread's
// default engine through dbeInfo(component, define, value).
void LoadDbeSettings();
// The number of the define named exactly `cName` (case included); 0 when there is none.
int GetDefine(std::string_view cName);
// "MULTI-USER" or "NON MULTI-USER", then ", SET DELETED ", then "ON" when deleted records are hidden.
std::string InfoLineText(bool lMultiUser, bool lShowDeleted);

}  // namespace zy
