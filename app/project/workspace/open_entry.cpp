#include "app/project/workspace/open_entry.h"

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

namespace zy {

namespace {

// Positions DLLS/XLIB/XOBJ (`alias`, selected) on the chosen item's row; false with `missing` shown when
// there is none. Tag "ID" is active afterwards either way.
bool FindChosenRow(IDEmain& m, const char* missing, int I, const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    xpp::ordSetFocus("NAME");
    const bool found = oMenu && I >= 1 && I <= oMenu->numItems() &&
                       xpp::dbSeek(xpp::Value(WorkspaceOf(m).CurrID + oMenu->getItem(I).caption));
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
    ToolOpener Workspace::*opener;
};

// Runs `method` of the window, then rescans the project; the window stays open exactly when it refused. A
// project deleted meanwhile was told by the refusal and is not scanned.
template <class W>
void PressThenRescan(W& w, bool (W::*method)(), const std::weak_ptr<IDEmain>& mainRef) {
    const bool done = (w.*method)();
    auto main = mainRef.lock();
    if (main && (done || ProjectOnCurrent(*main))) ScanProjDir(*main, WorkspaceOf(*main).CurrID);
}

template <class W, class Setup>
IDEmain& OpenEntry(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                   const std::shared_ptr<xpp::XbpMenu>& oMenu, const EntryKind<W>& kind, Setup setup) {
    ToolOpener& opener = WorkspaceOf(self).*kind.opener;
    if (!opener.IsOpen()) {
        xpp::dbSelectArea(kind.alias);
        if (!lAppend && !FindChosenRow(self, kind.missing, I, oMenu)) return self;
    }
    const std::weak_ptr<IDEmain> mainRef = std::dynamic_pointer_cast<IDEmain>(self.selfRef());
    const std::string projID = WorkspaceOf(self).CurrID;
    const std::string workDir = self.WorkPath;
    opener.Open(o, {.make = [](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
                        return std::make_shared<W>(owner);
                    },
                    .prepare =
                        [kind, projID, workDir, lAppend](VeksDialog& dlg, const ToolOpener::CloseAction&) {
                            auto& w = static_cast<W&>(dlg);
                            w.title = kind.title;
                            w.ProjID = projID;
                            w.AppendFlag = lAppend;
                            if constexpr (requires { w.WorkDir; }) w.WorkDir = workDir;
                        },
                    .focus = [mainRef, setup](VeksDialog& dlg) { setup(static_cast<W&>(dlg), mainRef); }});
    return self;
}

}  // namespace

IDEmain& OpenDLL(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                 const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    static constexpr EntryKind<DLL_Def> kind{"DLLS", "DLL Definition", "ERROR-Cold not find DLL record!",
                                             &Workspace::DllOpener};
    return OpenEntry(self, o, lAppend, I, oMenu, kind, [](DLL_Def& w, const std::weak_ptr<IDEmain>& mainRef) {
        xpp::on(*w.SaveButton, &xpp::XbpPushButton::activate,
                [mainRef](DLL_Def& d) { PressThenRescan(d, &DLL_Def::SaveProg, mainRef); });
        xpp::on(*w.DelButton, &xpp::XbpPushButton::activate,
                [mainRef](DLL_Def& d) { PressThenRescan(d, &DLL_Def::DelDll, mainRef); });
        xpp::setAppFocus(w.Dllname);
    });
}

IDEmain& OpenXlib(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                  const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    static constexpr EntryKind<External_Library> kind{
        "XLIB", "External Library", "ERROR-Cold not find X Lib record!", &Workspace::XlibOpener};
    return OpenEntry(
        self, o, lAppend, I, oMenu, kind, [](External_Library& w, const std::weak_ptr<IDEmain>& mainRef) {
            xpp::on(*w.SaveButton, &xpp::XbpPushButton::activate, [mainRef](External_Library& d) {
                PressThenRescan(d, &External_Library::SaveXlib, mainRef);
            });
            xpp::on(*w.DeleteButton, &xpp::XbpPushButton::activate, [mainRef](External_Library& d) {
                PressThenRescan(d, &External_Library::DelXlib, mainRef);
            });
            xpp::setAppFocus(w.Dllname);
        });
}

IDEmain& OpenXobj(IDEmain& self, const xpp::XbpWindowRef& o, bool lAppend, int I,
                  const std::shared_ptr<xpp::XbpMenu>& oMenu) {
    static constexpr EntryKind<External_Object> kind{
        "XOBJ", "External Object File", "ERROR-Cold not find X Object record!", &Workspace::XobjOpener};
    return OpenEntry(
        self, o, lAppend, I, oMenu, kind, [](External_Object& w, const std::weak_ptr<IDEmain>& mainRef) {
            xpp::on(*w.SaveButton, &xpp::XbpPushButton::activate, [mainRef](External_Object& d) {
                PressThenRescan(d, &External_Object::SaveXobj, mainRef);
            });
            xpp::on(*w.DeleteButton, &xpp::XbpPushButton::activate, [mainRef](External_Object& d) {
                PressThenRescan(d, &External_Object::DelXobj, mainRef);
            });
            xpp::setAppFocus(w.Objname);
        });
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
