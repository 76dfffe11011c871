// The first version of a new project file: a program (.prg) with its comment header and, for the main
// program, the start-up skeleton; an include file (.CH) with the header; and, for a form (.XFF), nothing but
// the form designer started on its path. Every line ends in CR LF except the main program's last. The
// source editor (SETTINGS EDITOR) or form designer (FORMDESIGN) is then started on the file's full path as
// one argument, beside the program: {tool, path}, or {"xdg-open", path} for an empty setting.
#pragma once

#include <string>

#include "app/project/catalogue/code_wnd.h"

namespace zy {

// The file name for the typed text: trimmed at both ends, with `cExt` appended unless it occurs anywhere in
// it (case-sensitive: "MAIN.PRG" with ".prg" gives "MAIN.PRG.prg").
std::string NewFileName(const std::string& cFile, const std::string& cExt);

// The full path: `cPath` trimmed with "/" appended unless it ends in a separator, then NewFileName.
std::string NewFilePath(const std::string& cPath, const std::string& cFile, const std::string& cExt);

// What the program window contributes to a program's text.
struct ProgramEntries {
    std::string programmer;
    std::string desc;
    std::string includes;  // as held, possibly several lines or empty
    bool isMain = false;
};

// The program file's text. `projectName` is PROJECT NAME as stored (blank-padded), `created` the start
// date as date text.
std::string ProgramText(const std::string& projectName, const std::string& fileName,
                        const std::string& created, const ProgramEntries& entries, bool makeGui);

// The include file's text; `created` is today's date as date text.
std::string IncludeText(const std::string& projectName, const std::string& fileName,
                        const std::string& created);

// The window's Programmer, Desc, Includes and Ismain as they are shown.
ProgramEntries EntriesOf(const Code_Wnd& o);

// Writes the program file for the current PROJECT and CODE rows (NAME, MAKEGUI; STARTDATE under the date
// format) and the window `o`, replacing a file of that name, and starts the editor on it. A file that cannot
// be written is told; the editor is started all the same. False when the write or the start failed.
// REQUIRES: SETTINGS, PROJECT and CODE open in the thread.
bool CreateProgram(const std::string& cPath, const std::string& cFile, const std::string& cExt,
                   const Code_Wnd& o);

// Writes the include file for the current PROJECT row and today's date and starts the editor on it, as above.
// REQUIRES: SETTINGS and PROJECT open in the thread.
bool CreateInclude(const std::string& cPath, const std::string& cFile, const std::string& cExt);

// Writes nothing; starts the form designer on the form file's full path. REQUIRES: SETTINGS open.
bool CreateForm(const std::string& cPath, const std::string& cFile, const std::string& cExt);

}  // namespace zy
