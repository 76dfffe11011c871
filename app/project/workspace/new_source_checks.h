// The checks that the Save of "Add New Program", "Add New CH File" and "Add New Form" runs: the name
// typed, the file it names in the work directory, then the file made from its template (for a program,
// after its CODE row is keyed) and the project scanned again. A refusal shows its message, puts the focus
// on the name field and answers false, so the window stays open.
#pragma once

#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/name_prompt_layout.h"
#include "app/shell/ide_main.h"

namespace zy {

// The program window's check, run by its save before the controls are written. Refuses a blank name
// ("ERROR- Must have a Program name"), a program file that exists ("ERROR-Program exist allready!") and a
// row it cannot lock in one attempt ("LOCK ERROR- Could not Create new Program"). Otherwise writes ID,
// FILENAME (the name of the file made: trimmed, ".prg" appended unless it occurs) and INCLUDES into the
// window's row, shows that file name in Filename (the save that follows writes the controls over the row),
// writes the program file, starts the editor on it and rescans the project. A program file that could not
// be written is told (the editor is started all the same) and answers false: the window stays open.
// REQUIRES: the catalogue tables open in this thread; a project loaded into `self`.
bool CHKNewCode(IDEmain& self, Code_Wnd& o);

// The include-file prompt's check: "ERROR- Must have a CH file name", "ERROR-File exist allready!";
// otherwise the include file is written (".CH" appended unless it occurs), the editor started on it and
// the project rescanned. No table is written. An include file that could not be written is told and
// answers false.
bool CHKNewInclude(IDEmain& self, NamePrompt_Layout& o);

// The form prompt's check: "ERROR- Must have a Form name", "ERROR-FORM exist allready!"; otherwise the form
// designer is started on the new form's path (".XFF" appended unless it occurs; no file is written) and the
// project rescanned.
bool CHKNewForm(IDEmain& self, NamePrompt_Layout& o);

// Where the seek of the loaded project's row ended.
enum class ProjectSeek { Found, Missing, Damaged };

// Puts PROJECT on the loaded project's row (order ID), which the templates read. A damaged PROJECT file met
// on the way is told.
ProjectSeek SeekCurrentProject(IDEmain& self);

// SeekCurrentProject found the row.
bool ProjectOnCurrent(IDEmain& self);

// As ProjectOnCurrent; a project that is gone (another copy of the program deleted it) is told: "ERROR-Could
// not find Project " and the ID. Every command on the loaded project finds its row so before it reads it.
bool FindCurrentProject(IDEmain& self);

}  // namespace zy
