#include "app/project/workspace/open_entry.h"

#include "app/project/catalogue/external_entry.h"

#include "app/project/catalogue/dll_def.h"
#include "app/project/catalogue/external_library.h"
#include "app/project/catalogue/external_object.h"
#include "app/project/workspace/new_source_checks.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Positions DLLS/XLIB/XOBJ (`alias`, selected) on the chosen item's row; false with `missing` shown when
// there is none. Tag "ID" is active afterwards either way.
bool FindChosenRow(IDEmain& m, const char* missing, const char* field, int I,
                   const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    xpp::ordSetFocus("NAME");
    const std::string caption = oMenu && I >= 1 && I <= oMenu->numItems() ? ItemName(*oMenu, I) : "";
    // The seek finds the first row whose name begins with the caption: with the item's own row gone
    // (another copy of the program deleted it) that is another row ("MYLIB2" for "MYLIB"), which is not it.
    const bool found = !caption.empty() && xpp::dbSeek(xpp::Value(WorkspaceOf(m).CurrID + caption)) &&
                       xpp::fieldGet("ID").str() == WorkspaceOf(m).CurrID &&
                       xpp::alltrim(xpp::fieldGet(field).str()) == caption;
    if (!found) xpp::msgBox(missing);
    xpp::ordSetFocus("ID");
    return found;
}

// The names of one opener.
template <class W>
struct EntryKind {
    const char* alias;
    const char* title;
    const char* missing;
    const char* field;  // the name the menu item shows
    ToolOpener Workspace::*opener;
    std::shared_ptr<xpp::XbpSle> W::*name;  // the field the focus goes to
};

// Rescans the project after a Save or Delete of an entry window, done or refused: the window stays open
// exactly when it refused. A project deleted meanwhile was told by the refusal and is not scanned. A refused
// press leaves the keyboard where the refusal put it (the field to mend), not in the utility window the scan
// gives it to.
void RescanAfter(const std::weak_ptr<IDEmain>& mainRef, bool done) {
    auto main = mainRef.lock();
    if (!main || !(done || ProjectOnCurrent(*main))) return;
    const xpp::XbpWindowRef focus = done ? nullptr : xpp::setAppFocus();
    ScanProjDir(*main, WorkspaceOf(*main).CurrID);
    if (focus) xpp::setAppFocus(focus);
}

template <class W>
IDEmain& OpenEntry(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                   const std::shared_ptr<xpp::XbpMenu>& oMenu, const EntryKind<W>& kind) {
    ToolOpener& opener = WorkspaceOf(self).*kind.opener;
    if (!opener.IsOpen()) {
        xpp::dbSelectArea(kind.alias);
        // A new entry's row is appended here, so that an append another user refuses opens no window.
        if (lAppend ? !AppendBlankRow(kind.alias) : !FindChosenRow(self, kind.missing, kind.field, I, oMenu))
            return self;
    }
    const std::weak_ptr<IDEmain> mainRef = MainOf(self.selfRef());
    const std::string projID = WorkspaceOf(self).CurrID;
    const std::string workDir = self.WorkPath;
    opener.Open(o,
                {.make = [kind, projID, workDir,
                          mainRef](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
                     auto w = std::make_shared<W>(owner);
                     w->title = kind.title;
                     w->ProjID = projID;
                     w->AppendFlag = false;  // a new entry's row is appended and current
                     if constexpr (requires { w->WorkDir; }) w->WorkDir = workDir;
                     w->Opened.edited = [mainRef](W&, bool done) { RescanAfter(mainRef, done); };
                     return w;
                 },
                 .focus = [kind](VeksDialog& dlg) { xpp::setAppFocus((static_cast<W&>(dlg).*kind.name)); }});
    return self;
}

}  // namespace

IDEmain& OpenDLL(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                 const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    static constexpr EntryKind<DLL_Def> kind{
        "DLLS",    "DLL Definition",      "ERROR-Cold not find DLL record!",
        "DLLNAME", &Workspace::DllOpener, &DLL_Def::Dllname};
    return OpenEntry(self, o, lAppend, I, oMenu, kind);
}

IDEmain& OpenXlib(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                  const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    static constexpr EntryKind<External_Library> kind{
        "XLIB",    "External Library",     "ERROR-Cold not find X Lib record!",
        "DLLNAME", &Workspace::XlibOpener, &External_Library::Dllname};
    return OpenEntry(self, o, lAppend, I, oMenu, kind);
}

IDEmain& OpenXobj(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                  const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    static constexpr EntryKind<External_Object> kind{
        "XOBJ",    "External Object File", "ERROR-Cold not find X Object record!",
        "OBJNAME", &Workspace::XobjOpener, &External_Object::Objname};
    return OpenEntry(self, o, lAppend, I, oMenu, kind);
}

namespace {

IDEmain& OpenBySlot(IDEmain& m, int slot, bool lAppend, int I, const std::shared_ptr<xpp::XbpMenu>& menu) {
    const xpp::XbpWindowRef o = std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef());
    if (slot == kDllsMenu) return OpenDLL(m, o, lAppend, I, menu);
    if (slot == kXlibMenu) return OpenXlib(m, o, lAppend, I, menu);
    return OpenXobj(m, o, lAppend, I, menu);
}

}  // namespace

xpp::Callback NewEntryAction(int slot) {
    return xpp::typed([slot](IDEmain& m) { OpenBySlot(m, slot, true, 0, nullptr); });
}

xpp::Callback EntryItemAction(int slot) {
    return xpp::typed([slot](IDEmain& m, const xpp::Value& npos) {
        OpenBySlot(m, slot, false, int(npos.num()), MenuSlot(m, slot));
    });
}

}  // namespace zy
