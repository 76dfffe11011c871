#include "app/project/workspace/scan_proj_dir.h"

#include <algorithm>
#include <map>
#include <memory>

#include "app/common/expression_test.h"
#include "app/filetools/folder_functions.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/last_project.h"
#include "app/project/workspace/code_openers.h"
#include "app/project/workspace/damaged_files.h"
#include "app/project/workspace/editor_launch.h"
#include "app/project/workspace/include_lines.h"
#include "app/project/workspace/open_entry.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/version_switch.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

bool Flag(const char* field) {
    const xpp::Value v = xpp::fieldGet(field);
    return v.isLogical() && v.log();
}

// What the scan needs of the project's record.
struct ProjectRow {
    std::string id, name, workDir, programmer, lastVer;
    bool makeDll = false, impPrgFlag = false;
};

ProjectRow ReadProject() {
    ProjectRow p;
    p.id = xpp::fieldGet("ID").str();
    p.name = xpp::fieldGet("NAME").str();
    p.workDir = xpp::alltrim(xpp::fieldGet("WORKDIR").str());
    p.programmer = xpp::fieldGet("PROGRAMMER").str();
    p.lastVer = xpp::fieldGet("LASTVER").str();
    p.makeDll = Flag("MAKEDLL");
    p.impPrgFlag = Flag("IMPPRGFLAG");
    return p;
}

void SetTitle(IDEmain& m, const ProjectRow& p) {
    m.setTitle(m.Program_Title + xpp::padr(p.name, 20) + " Compiler:" + WorkspaceOf(m).CurVersion);
}

// Switches to every version item whose caption begins LASTVER, when LASTVER differs from the active one
// over the active one's length.
void FollowLastVersion(IDEmain& m, const std::string& lastVer) {
    Workspace& ws = WorkspaceOf(m);
    if (ws.CurVersion.empty() || lastVer.compare(0, ws.CurVersion.size(), ws.CurVersion) == 0) return;
    const auto menu = MenuSlot(m, kVersionsMenu);
    if (!menu) return;
    for (int i = 3; i <= menu->numItems(); ++i)
        if (lastVer.starts_with(ItemName(*menu, i))) VersionSel(m, i, *menu);
}

// The action of a menu's fixed first item: a new DLL, library or object entry, or a new program, include
// file or form.
xpp::Callback NewEntryActionFor(int slot) {
    if (slot == kDllsMenu || slot == kXlibMenu || slot == kXobjMenu) return NewEntryAction(slot);
    return NewSourceAction(slot);
}

void RefillFixedItems(IDEmain& m) {
    const auto fixed = [&m](int slot, const char* caption) {
        ClearMenu(m, slot);
        if (!caption) return;
        AddMenuItem(m, slot, caption, NewEntryActionFor(slot));
        if (const auto menu = MenuSlot(m, slot)) menu->addItem(xpp::MenuItem::separator());
    };
    fixed(kProgramsMenu, "~New Program");
    fixed(kExcludeMenu, nullptr);
    fixed(kIncludesMenu, "~New CH File");
    fixed(kFormsMenu, "~New Form");
    fixed(kDllsMenu, "~New DLL");
    fixed(kXlibMenu, "~New External Lib");
    fixed(kXobjMenu, "~New External Object");
}

void EnableProjectBar(IDEmain& m, bool makeDll) {
    for (int pos : {2, 3, 4, 5, 14, 13, 6, 8, 7, 9, 10}) EnableBarItem(m, pos, true);
    if (const auto build = MenuSlot(m, kBuildMenu)) {
        for (int item : {6, 5}) {
            if (item > build->numItems()) continue;
            if (makeDll)
                build->disableItem(item);
            else
                build->enableItem(item);
        }
    }
}

// The CODE rows a scan could not write because another user held them (as "record N (name)") or could not
// append (the programs' names): told once, when the programs are scanned.
struct RowsPassed {
    std::vector<std::string> held, notAdded;
    void hold(const std::string& name) {
        held.push_back("record " + std::to_string(xpp::recNo()) + " (" + xpp::rtrim(name) + ")");
    }
};

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// What the user reads of the rows passed over; empty when there are none. CODE is the current area.
std::string PassedText(const RowsPassed& passed) {
    const xpp::Value data = xpp::dbInfo(1);
    const std::string file = data.isString() ? data.str() : std::string("CODE");
    std::string text;
    if (!passed.notAdded.empty())
        text = "Could not add " + Joined(passed.notAdded) + " to " + file +
               ": the table is locked by another user. Load the project again when they are done with it.";
    if (!passed.held.empty())
        text += (text.empty() ? "" : "\n") +
                ("Not brought up to date in " + file + ": " + Joined(passed.held)) +
                ", locked by another user; their dates and includes stay as they were. Load the project "
                "again when they are done with them.";
    return text;
}

// The CODE row of one listed program: appended when new, its LASTDATE brought up to date when it can be
// locked; a row another user holds goes to `passed`. Leaves CODE on that row.
void SyncCodeRow(const ProjectRow& p, const std::string& currID, const xpp::Value& entry,
                 RowsPassed& passed) {
    const auto& e = *entry.arr();
    const std::string name = e[xpp::F_NAME - 1].str();
    if (!SeekRow(CodeKey(name, currID))) {
        if (!xpp::dbAppend()) {
            passed.notAdded.push_back(name);
            return;
        }
        xpp::fieldPut("ID", xpp::Value(p.id));
        xpp::fieldPut("PROGRAMMER", xpp::Value(p.programmer));
        xpp::fieldPut("FILENAME", xpp::Value(name));
        xpp::fieldPut("STARTDATE", e[xpp::F_CREATION_DATE - 1]);
        xpp::fieldPut("LASTDATE", e[xpp::F_WRITE_DATE - 1]);
        xpp::dbCommit();
        xpp::dbRUnlock();
    } else if (xpp::dbRLock()) {
        xpp::fieldPut("LASTDATE", e[xpp::F_WRITE_DATE - 1]);
        xpp::dbCommit();
        xpp::dbRUnlock();
    } else {
        passed.hold(name);
    }
}

// Records, for each include text not yet spelt, the letters the program `source` writes it with (`text` is
// the upper-cased source, of the same length).
void KeepSpellings(const std::string& source, const std::string& text, Workspace& ws) {
    if (source.size() != text.size()) return;
    for (const auto& include : ws.aIncludes) {
        if (ws.IncludeSpelling.contains(include)) continue;
        const std::size_t at = text.find(include);
        if (at != std::string::npos) ws.IncludeSpelling[include] = source.substr(at, include.size());
    }
}

// The programs of `listing`: their rows, menus and include texts. Include names the catalogue's code page
// cannot hold go to `unheld`, as the sources write them.
void ScanPrograms(IDEmain& m, const ProjectRow& p, const xpp::Value& listing,
                  std::vector<std::string>& unheld) {
    Workspace& ws = WorkspaceOf(m);
    RowsPassed passed;
    for (const auto& entry : *listing.arr()) {
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus("NAME");
        const std::size_t heldBefore = passed.held.size();
        SyncCodeRow(p, ws.CurrID, entry, passed);
        const std::string name = xpp::rtrim((*entry.arr())[xpp::F_NAME - 1].str());
        ws.aPrograms.push_back(xpp::upper(name));
        // A source written in UTF-8 names its includes as the file system does.
        const std::string source = SourceText(xpp::memoRead(xpp::diskPath(m.WorkPath + name)), unheld);
        const std::string text = xpp::upper(source);
        const std::string includes = IncludesText(ParseIncludeLines(text, p.impPrgFlag, ws.aIncludes));
        KeepSpellings(source, text, ws);
        // A row the date pass found held is named once.
        if (xpp::eof() || includes.empty() || passed.held.size() != heldBefore) continue;
        if (!xpp::dbRLock()) {
            passed.hold(name);
            continue;
        }
        xpp::fieldPut("INCLUDES", xpp::Value(includes));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    xpp::dbSelectArea("CODE");
    if (const std::string text = PassedText(passed); !text.empty()) xpp::msgBox(text);
}

// The action of a program or include item of the menu in `slot`: the file of its caption in the editor.
xpp::Callback EditorItemAction(int slot) {
    return xpp::typed([slot](IDEmain& m, const xpp::Value& npos) {
        if (const auto menu = MenuSlot(m, slot)) RunEditorFromMenu(int(npos.num()), *menu, m.WorkPath);
    });
}

// The action of a form item: the file of its caption in the form designer.
xpp::Callback FormItemAction() {
    return xpp::typed([](IDEmain& m, const xpp::Value& npos) {
        if (const auto menu = MenuSlot(m, kFormsMenu)) RunFDFromMenu(int(npos.num()), *menu, m.WorkPath);
    });
}

// Adds the captions `names` to the menu in `slot`, each with the style its position asks for.
void AddItems(IDEmain& m, int slot, const std::vector<std::string>& names, const xpp::Callback& action) {
    for (const auto& name : names) AddNameItem(m, slot, name, action, NextItemStyle(m, slot));
}

void FillProgramMenus(IDEmain& m) {
    Workspace& ws = WorkspaceOf(m);
    for (std::size_t k = 0; k < ws.aPrograms.size(); ++k) {
        const int style = NextItemStyle(m, kProgramsMenu);
        AddNameItem(m, kProgramsMenu, ws.aPrograms[k], EditorItemAction(kProgramsMenu), style);
        AddNameItem(m, kExcludeMenu, ws.aPrograms[k], ExcludeItemAction(), style);
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus("NAME");
        if (SeekRow(CodeKey(ws.aPrograms[k], ws.CurrID)))
            if (const auto menu = MenuSlot(m, kExcludeMenu)) menu->checkItem(int(k) + 1, Flag("EXCLUDEPRO"));
    }
}

// The rows of the project in `alias` (on its order ID) into the menu in `slot`, captioned by `field`.
void FillRowMenu(IDEmain& m, const char* alias, const char* field, int slot) {
    xpp::dbSelectArea(alias);
    xpp::ordSetFocus("ID");
    if (!SeekRow(WorkspaceOf(m).CurrID)) return;
    while (xpp::fieldGet("ID").str() == WorkspaceOf(m).CurrID && !xpp::eof()) {
        AddNameItem(m, slot, xpp::alltrim(xpp::fieldGet(field).str()), EntryItemAction(slot),
                    NextItemStyle(m, slot));
        xpp::dbSkip(1);
    }
}

void ScanForms(IDEmain& m, const xpp::Value& listing) {
    Workspace& ws = WorkspaceOf(m);
    if (listing.arr()->empty()) return;
    for (const auto& entry : *listing.arr())
        ws.aForms.push_back(xpp::upper((*entry.arr())[xpp::F_NAME - 1].str()));
    std::sort(ws.aForms.begin(), ws.aForms.end());
    AddItems(m, kFormsMenu, ws.aForms, FormItemAction());
}

// The first two names of `listing` that differ only in letter case, as "a and A"; empty when there are none.
// The menus and the CODE rows know a file by its upper-cased name, so such twins could not be told apart.
std::string CaseTwins(const xpp::Value& listing) {
    std::map<std::string, std::string> seen;
    for (const auto& entry : *listing.arr()) {
        const std::string name = (*entry.arr())[xpp::F_NAME - 1].str();
        const auto [at, added] = seen.emplace(xpp::upper(name), name);
        if (!added) return at->second + " and " + name;
    }
    return {};
}

// `listing` without the programs whose names are longer than CODE's FILENAME holds; their names go to
// `left`, joined by ", ". The names are in the program's text, one byte a character.
xpp::Value WithoutLongNames(const xpp::Value& listing, std::string& left) {
    xpp::Array kept;
    for (const auto& entry : *listing.arr()) {
        const std::string name = (*entry.arr())[xpp::F_NAME - 1].str();
        if (name.size() <= kFileNameWidth) {
            kept.push_back(entry);
            continue;
        }
        left += (left.empty() ? "" : ", ") + name;
    }
    return xpp::Value::array(std::move(kept));
}

void Focus(IDEmain& m) {
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef()));
}

// The project side without a project: the title as at the start, the project's menus off, no ID.
void Unload(IDEmain& m) {
    Workspace& ws = WorkspaceOf(m);
    ws.CurrID.clear();
    ws.aPrograms.clear();
    ws.aIncludes.clear();
    ws.aForms.clear();
    m.setTitle(m.Program_Title);
    for (int pos : {2, 3, 4, 5, 6, 7, 8, 9, 13, 14}) EnableBarItem(m, pos, false);
}

// "bad path" and why, after IsADir refused `workDir`: the folder named, what is wrong with it and what to do.
std::string BadPath(const std::string& workDir) {
    const int why = xpp::fError();
    const std::string dir = xpp::alltrim(workDir);
    const std::string elsewhere = "give the project another work directory in Project > Edit Project";
    if (why == 2 || why == 3)
        return "bad path: the work directory " + dir +
               (xpp::file(xpp::diskPath(dir)) ? " is a file, not a folder.\nRename the file, or "
                                              : " does not exist.\nCreate it, or ") +
               elsewhere + ".";
    return "bad path: the work directory " + dir + " takes no new file (" + xpp::osErrorText(why) +
           ").\nMake it writable for you, or " + elsewhere + ".";
}

bool Scan(IDEmain& m, const std::string& cID) {
    Workspace& ws = WorkspaceOf(m);
    // The tables the scan writes: a damaged one stops it before its first row is written.
    for (const char* table : {"PROJECT", "CODE"}) RaiseIfDamaged(table);
    xpp::dbSelectArea("PROJECT");
    xpp::ordSetFocus("ID");
    if (!SeekRow(cID)) {
        xpp::msgBox("ERROR-Could not find Project " + cID);
        Focus(m);
        return false;
    }
    const ProjectRow p = ReadProject();
    // A row whose Add New Project window has not been saved yet has neither: nothing is read from or
    // written into a folder it does not name.
    if (xpp::alltrim(cID).empty() || xpp::alltrim(p.id).empty() || xpp::alltrim(p.workDir).empty()) {
        xpp::msgBox(
            "ERROR-The project has no ID or no work directory yet and is not loaded. Save it in its "
            "\"Add New Project\" window first.");
        Focus(m);
        return false;
    }
    SaveLastProj(cID);
    FollowLastVersion(m, p.lastVer);
    const auto abort = [&m, &p, &ws](const std::string& why) {
        xpp::msgBox("Aborting Scan - " + why);
        SetTitle(m, p);
        m.WorkPath = p.workDir;
        ws.CurrID = p.id;
        m.CurrProj = xpp::alltrim(p.name);
        Focus(m);
        return false;
    };
    if (!IsADir(p.workDir, false)) return abort(BadPath(p.workDir));
    const std::string workPath = p.workDir.ends_with('/') ? p.workDir : p.workDir + "/";
    std::string tooLong;
    // Files whose names the catalogue's code page cannot hold are left out and told: stored, they would name
    // another file.
    std::vector<std::string> unheld;
    const xpp::Value programs = WithoutLongNames(xpp::directoryOf(workPath + "*.prg", {}, &unheld), tooLong);
    const xpp::Value forms = xpp::directoryOf(workPath + "*.XFF", {}, &unheld);
    for (const xpp::Value* listing : {&programs, &forms})
        if (const std::string twins = CaseTwins(*listing); !twins.empty())
            return abort(twins + " differ only in letter case; rename one of them");
    SetTitle(m, p);
    m.WorkPath = workPath;
    ws.CurrID = p.id;
    m.CurrProj = xpp::alltrim(p.name);

    // Every project menu is pushed to the screen once, when the scan ends.
    std::vector<std::unique_ptr<xpp::MenuBatch>> batches;
    for (int slot = kProgramsMenu; slot <= kXlibMenu; ++slot)
        batches.push_back(std::make_unique<xpp::MenuBatch>(MenuSlot(m, slot)));
    ws.aIncludes.clear();
    ws.IncludeSpelling.clear();
    ws.aPrograms.clear();
    ws.aForms.clear();
    RefillFixedItems(m);
    EnableProjectBar(m, p.makeDll);

    if (!programs.arr()->empty()) {
        ScanPrograms(m, p, programs, unheld);
        std::sort(ws.aIncludes.begin(), ws.aIncludes.end());
        std::sort(ws.aPrograms.begin(), ws.aPrograms.end());
        AddItems(m, kIncludesMenu, ws.aIncludes, EditorItemAction(kIncludesMenu));
        FillProgramMenus(m);
        FillRowMenu(m, "DLLS", "DLLNAME", kDllsMenu);
        FillRowMenu(m, "XLIB", "DLLNAME", kXlibMenu);
        FillRowMenu(m, "XOBJ", "OBJNAME", kXobjMenu);
    }
    ScanForms(m, forms);
    if (!unheld.empty()) {
        std::string reasons;
        for (const auto& name : unheld) reasons += xpp::unheldNameReason(name, "the catalogue") + ".\n";
        xpp::msgBox("Left out of the project:\n" + reasons +
                    "Rename the file with letters of that code page to build it.");
    }
    if (!tooLong.empty())
        xpp::msgBox("Left out of the project: " + tooLong + "\nA program's file name may have at most " +
                    std::to_string(kFileNameWidth) + " characters; rename it to build it.");
    Focus(m);
    return true;
}

}  // namespace

bool ScanProjDir(IDEmain& m, const std::string& cID) {
    try {
        const DamageBreaks damage;
        // A write the system refuses (a full disk) stops the scan the same way; the rows written stay.
        const TypedTextRun writes({});
        try {
            return Scan(m, cID);
        } catch (const xpp::BreakException&) {
            if (!writes.refusedWrite()) throw;
            xpp::msgBox("The project could not be loaded. " + writes.failureText());
        }
    } catch (const xpp::BreakException& e) {
        const auto err = e.value().as<xpp::Error>();
        if (!err) throw;
        xpp::msgBox("The project could not be loaded. " + DamageText(*err));
    }
    Unload(m);
    Focus(m);
    return false;
}

}  // namespace zy
