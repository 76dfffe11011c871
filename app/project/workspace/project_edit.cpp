#include "app/project/workspace/project_edit.h"

#include <algorithm>

#include "app/common/area_scope.h"
#include "app/filetools/folder_functions.h"
#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/dup_rec.h"
#include "app/project/catalogue/new_id.h"
#include "app/project/catalogue/zap_rec.h"
#include "app/project/workspace/damaged_files.h"
#include "app/project/workspace/new_row_window.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/disk_name.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The project window's area.
constexpr int kAreaSize = 408;

// The SETTINGS fields a new project starts from, by the PROJECT field they fill.
constexpr std::pair<const char*, const char*> kDefaults[] = {
    {"DEF_INCLUD", "DEF_INCLUD"}, {"LINKER", "LINKER"},         {"LINKFLAGS", "DEF_LFLAGS"},
    {"COMPFLAGS", "DEF_CFLAGS"},  {"PROGRAMMER", "PROGRAMMER"}, {"OBJ_DIR", "OBJ_DIR"}};

// Suspends the notifications of PROJECT for the life of the object (the scan moves between areas).
class NotificationsSuspended {
  public:
    NotificationsSuspended() {
        const AreaScope project("PROJECT");
        xpp::dbSuspendNotifications();
    }
    ~NotificationsSuspended() {
        const AreaScope project("PROJECT");
        xpp::dbResumeNotifications();
    }
    NotificationsSuspended(const NotificationsSuspended&) = delete;
    NotificationsSuspended& operator=(const NotificationsSuspended&) = delete;
};

xpp::XbpWindowRef MainRef(IDEmain& m) {
    return std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef());
}

// An ID that NewID drew: digits right-aligned in blanks (its time-of-day fallback is none).
bool IsDrawnID(const std::string& id) {
    const std::string digits = xpp::alltrim(id);
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The width of the text field `name` of the current area; 0 for a field of another type.
std::size_t TextFieldWidth(const char* name) {
    const int pos = xpp::fieldPos(name);
    if (pos < 1) return 0;
    const xpp::Value rows = xpp::dbStruct();
    const auto& row = *(*rows.arr())[std::size_t(pos - 1)].arr();
    return row[1].strOrEmpty() == "C" ? std::size_t(row[2].num()) : 0;
}

// Appends the new project's record with its defaults; false (and the message) when it cannot be appended.
// A default longer than its project field holds (OBJ_DIR: 75 characters in SETTINGS, 50 here) is not
// copied, as cut it would name another folder: `refused` gets the reason and the field stays empty.
bool AppendNewProject(std::string& refused) {
    std::vector<std::pair<const char*, xpp::Value>> values;
    {
        AreaScope settings("SETTINGS");
        for (const auto& [field, from] : kDefaults) values.emplace_back(field, xpp::fieldGet(from));
    }
    if (!CatalogueWritable({"PROJECT"})) return false;
    AreaScope project("PROJECT");
    if (!xpp::dbAppend()) {
        xpp::msgBox("Record is currently locked! Not updated.");
        return false;
    }
    for (const auto& [field, value] : values) {
        const std::size_t width = TextFieldWidth(field);
        if (const std::string text = xpp::rtrim(value.strOrEmpty()); width > 0 && text.size() > width) {
            refused += (refused.empty() ? "" : "\n") + text + " has " + std::to_string(text.size()) +
                       " characters; a project's " + field + " holds at most " + std::to_string(width) +
                       ". It is left empty: enter a shorter one, or shorten it in Settings.";
            continue;
        }
        xpp::fieldPut(field, value);
    }
    xpp::fieldPut("STARTDATE", xpp::Value(xpp::today()));
    xpp::fieldPut("LASTDATE", xpp::Value(xpp::today()));
    xpp::dbCommit();
    xpp::dbRUnlock(xpp::recNo());
    return true;
}

// The four checks both Saves run; false after the message, with the focus on the field to mend.
bool CommonChecks(Project_Wnd& o) {
    if (xpp::alltrim(o.Name->editBuffer()).empty()) {
        xpp::msgBox("ERROR- Must have a Project name");
        xpp::setAppFocus(o.Name);
        return false;
    }
    if (xpp::alltrim(o.Workdir->editBuffer()).empty()) {
        xpp::msgBox("ERROR- Must have a Work directory");
        xpp::setAppFocus(o.Workdir);
        return false;
    }
    if (const std::string dir = xpp::alltrim(o.Workdir->editBuffer()); xpp::holdsWildcard(dir)) {
        xpp::msgBox("ERROR- The work directory " + dir +
                    " holds \"?\" or \"*\": a folder name may hold neither");
        xpp::setAppFocus(o.Workdir);
        return false;
    }
    if (CHKDupRec("PROJECT", o.Name->editBuffer())) {
        xpp::msgBox("ERROR- Duplicate Project Name");
        xpp::setAppFocus(o.Name);
        return false;
    }
    if (!IsADir(o.Workdir->editBuffer(), true)) {
        xpp::setAppFocus(o.Workdir);
        return false;
    }
    return true;
}

void Refused(Project_Wnd& o) {
    xpp::msgBox("LOCK ERROR- Could not save new project number");
    xpp::setAppFocus(o.Name);
}

struct Opening {
    const char* title;
    bool isNew;
};

void OpenProjectWindow(IDEmain& self, ToolOpener& opener, const xpp::XbpWindowRef& o, Opening how) {
    const std::weak_ptr<IDEmain> mainRef = MainOf(self.selfRef());
    opener.Open(o, {.make = [mainRef, how](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
                        const xpp::Size desk = xpp::desktopSize();
                        auto w = std::make_shared<Project_Wnd>(
                            owner, xpp::Point{(desk.width - kAreaSize) / 2, (desk.height - kAreaSize) / 2});
                        w->title = how.title;
                        w->Opened.byOpener = true;
                        w->OKExit = [mainRef, how](VeksDialog& d) {
                            auto main = mainRef.lock();
                            if (!main) return false;
                            auto& v = static_cast<Project_Wnd&>(d);
                            return how.isNew ? CHKNewProj(*main, v) : CHKEditProj(*main, v);
                        };
                        if (how.isNew) {
                            DropRowWhenDiscarded(*w, "PROJECT", &ZapCurrRec);
                        } else {
                            w->Opened.saved = [mainRef](Project_Wnd&) {
                                if (auto main = mainRef.lock()) ScanProjDir(*main, WorkspaceOf(*main).CurrID);
                            };
                        }
                        return w;
                    },
                    .focus =
                        [](VeksDialog& dlg) {
                            // The project's name is there to be corrected: the caret after it.
                            auto& w = static_cast<Project_Wnd&>(dlg);
                            xpp::setAppFocus(w.Name);
                            kit::CaretAtEnd(*w.Name);
                        }});
}

}  // namespace

IDEmain& CreateProject(IDEmain& self, const xpp::XbpWindowRef& o) {
    std::string refused;
    if (!WorkspaceOf(self).NewProjectOpener.IsOpen() && !AppendNewProject(refused)) return self;
    OpenProjectWindow(self, WorkspaceOf(self).NewProjectOpener, o, {"Add New Project", true});
    if (!refused.empty()) xpp::msgBox(refused);
    return self;
}

IDEmain& EditProject(IDEmain& self, const xpp::XbpWindowRef& o) {
    Workspace& ws = WorkspaceOf(self);
    if (ws.CurrID.empty()) return self;
    if (!ws.EditProjectOpener.IsOpen()) {
        // The window takes the record PROJECT stands on; the pickers leave it at the end of the table.
        AreaScope project("PROJECT");
        bool found = false;
        if (!ToldIfDamaged("The project could not be read. ", [&found, &ws] {
                xpp::ordSetFocus("ID");
                found = SeekRow(ws.CurrID);
            }))
            return self;
        if (!found) {
            xpp::msgBox("ERROR-Could not find Project " + ws.CurrID);
            return self;
        }
    }
    OpenProjectWindow(self, ws.EditProjectOpener, o, {"Edit Project", false});
    return self;
}

bool CHKNewProj(IDEmain& self, Project_Wnd& o) {
    Workspace& ws = WorkspaceOf(self);
    if (!CommonChecks(o)) return false;
    // The ID counter is written with the project's row.
    if (!CatalogueWritable({"SETTINGS", "PROJECT"})) return false;
    {
        AreaScope project("PROJECT");
        const NotificationsSuspended quiet;
        xpp::dbGoto(o.CurrentRec);
        if (!xpp::dbRLock(o.CurrentRec)) {
            Refused(o);
            return false;
        }
        // The window's row was deleted meanwhile (Delete Project, here or in another copy): the project is
        // not written into a deleted row.
        if (xpp::deleted() || xpp::fieldGet("ID").str() == kTombstoneID) {
            xpp::dbRUnlock(o.CurrentRec);
            xpp::msgBox(
                "ERROR-The row of this new project was deleted meanwhile; the project is not saved. "
                "Close this window and add the project again.");
            return false;
        }
        const std::string id = NewID();
        if (!IsDrawnID(id)) {
            xpp::dbRUnlock(o.CurrentRec);
            Refused(o);
            return false;
        }
        ws.CurrID = id;
        self.CurrProj = xpp::alltrim(o.Name->editBuffer());
        self.WorkPath = xpp::alltrim(o.Workdir->editBuffer());
        xpp::fieldPut("ID", xpp::Value(ws.CurrID));
        xpp::fieldPut("WORKDIR", xpp::Value(self.WorkPath));
        xpp::fieldPut("NAME", xpp::Value(self.CurrProj));
        xpp::dbCommit();
        xpp::dbRUnlock(o.CurrentRec);
        ScanProjDir(self, ws.CurrID);
    }
    xpp::setAppFocus(MainRef(self));
    return true;
}

bool CHKEditProj(IDEmain& self, Project_Wnd& o) {
    if (!CommonChecks(o)) return false;
    {
        AreaScope project("PROJECT");
        const NotificationsSuspended quiet;
        ScanProjDir(self, WorkspaceOf(self).CurrID);
    }
    xpp::setAppFocus(MainRef(self));
    return true;
}

}  // namespace zy
