#include "app/project/workspace/new_source_checks.h"

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/workspace/damaged_files.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/source_templates.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy {

namespace {

void FocusMain(IDEmain& self) {
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(self.selfRef()));
}

// Shows `message` and puts the focus on `field`; answers false for the caller to return.
bool Refuse(const std::string& message, const std::shared_ptr<xpp::XbpSle>& field) {
    xpp::msgBox(message);
    xpp::setAppFocus(field);
    return false;
}

// Refuses a typed name holding "?" or "*": no file name holds them.
bool RefuseWildcards(const std::string& name, const std::shared_ptr<xpp::XbpSle>& field) {
    return Refuse("ERROR- " + name + " holds \"?\" or \"*\": a file name may hold neither", field);
}

// What tells the include-file check from the form check.
struct NewFileKind {
    const char* ext;
    const char* empty;
    const char* exists;
    bool (*create)(const std::string& cPath, const std::string& cFile, const std::string& cExt);
    bool writes;  // the template writes the file (the form designer makes its own)
};

bool CheckNewFile(IDEmain& self, NamePrompt_Layout& o, const NewFileKind& kind) {
    const std::string typed = o.FileName->editBuffer();
    if (xpp::alltrim(typed).empty()) return Refuse(kind.empty, o.FileName);
    if (xpp::holdsWildcard(typed)) return RefuseWildcards(xpp::alltrim(typed), o.FileName);
    // The very path the template writes: a work directory without its separator is checked as written.
    if (xpp::file(xpp::diskPath(NewFilePath(self.WorkPath, typed, kind.ext))))
        return Refuse(kind.exists, o.FileName);
    if (!FindCurrentProject(self)) return false;
    // The scan that catalogues the file writes CODE: a damaged table gets no new file either.
    if (!CatalogueWritable({"CODE"})) return false;
    kind.create(self.WorkPath, typed, kind.ext);
    // A file that could not be written has been told; the prompt stays for another name.
    if (kind.writes && !xpp::file(xpp::diskPath(NewFilePath(self.WorkPath, typed, kind.ext)))) {
        xpp::setAppFocus(o.FileName);
        return false;
    }
    ScanProjDir(self, WorkspaceOf(self).CurrID);
    FocusMain(self);
    return true;
}

}  // namespace

ProjectSeek SeekCurrentProject(IDEmain& self) {
    AreaScope project("PROJECT");
    bool found = false;
    const bool read = ToldIfDamaged("The project could not be read. ", [&found, &self] {
        xpp::ordSetFocus("ID");
        found = SeekRow(WorkspaceOf(self).CurrID);
    });
    return !read ? ProjectSeek::Damaged : found ? ProjectSeek::Found : ProjectSeek::Missing;
}

bool ProjectOnCurrent(IDEmain& self) {
    return SeekCurrentProject(self) == ProjectSeek::Found;
}

bool FindCurrentProject(IDEmain& self) {
    const ProjectSeek seek = SeekCurrentProject(self);
    if (seek == ProjectSeek::Missing) xpp::msgBox("ERROR-Could not find Project " + WorkspaceOf(self).CurrID);
    return seek == ProjectSeek::Found;
}

bool CHKNewCode(IDEmain& self, Code_Wnd& o) {
    const std::string typed = o.Filename->editBuffer();
    if (xpp::alltrim(typed).empty()) return Refuse("ERROR- Must have a Program name", o.Filename);
    if (xpp::holdsWildcard(typed)) return RefuseWildcards(xpp::alltrim(typed), o.Filename);
    if (xpp::file(xpp::diskPath(NewFilePath(self.WorkPath, typed, ".prg"))))
        return Refuse("ERROR-Program exist allready!", o.Filename);
    if (NewFileName(typed, ".prg").size() > kFileNameWidth)
        return Refuse("ERROR- " + NewFileName(typed, ".prg") + " is longer than " +
                          std::to_string(kFileNameWidth) + " characters, the most a program's name may have",
                      o.Filename);
    // A project another copy of the program deleted gets no program: nothing is written.
    if (!FindCurrentProject(self)) return false;
    {
        AreaScope code("CODE");
        xpp::dbGoto(o.CurrentRec);
        if (!xpp::dbRLock(o.CurrentRec))
            return Refuse("LOCK ERROR- Could not Create new Program", o.Filename);
        ProjectOnCurrent(self);  // the template reads the project's row
        CreateProgram(self.WorkPath, typed, ".prg", o);
        // A file that could not be written has been told, and none is left: the row stays as it was (and
        // held, as the append left it), the window stays open with what was typed, and its close box
        // tombstones the row.
        if (!xpp::file(xpp::diskPath(NewFilePath(self.WorkPath, typed, ".prg")))) {
            xpp::setAppFocus(o.Filename);
            return false;
        }
        // The name of the file made, so that the scan finds this row for it; the form's save, which
        // follows, writes the controls over the row, Filename among them.
        const std::string fileName = NewFileName(typed, ".prg");
        xpp::dbSelectArea("CODE");
        xpp::dbGoto(o.CurrentRec);
        xpp::fieldPut("ID", xpp::Value(WorkspaceOf(self).CurrID));
        xpp::fieldPut("FILENAME", xpp::Value(fileName));
        xpp::fieldPut("INCLUDES", xpp::Value(o.Includes->editBuffer()));
        o.Filename->setData(fileName);
        xpp::dbCommit();
        xpp::dbRUnlock(o.CurrentRec);
        ScanProjDir(self, WorkspaceOf(self).CurrID);
    }
    FocusMain(self);
    return true;
}

bool CHKNewInclude(IDEmain& self, NamePrompt_Layout& o) {
    static constexpr NewFileKind kind{".CH", "ERROR- Must have a CH file name", "ERROR-File exist allready!",
                                      &CreateInclude, true};
    return CheckNewFile(self, o, kind);
}

bool CHKNewForm(IDEmain& self, NamePrompt_Layout& o) {
    static constexpr NewFileKind kind{".XFF", "ERROR- Must have a Form name", "ERROR-FORM exist allready!",
                                      &CreateForm, false};
    return CheckNewFile(self, o, kind);
}

}  // namespace zy
