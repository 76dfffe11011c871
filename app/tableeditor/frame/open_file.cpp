#include "app/tableeditor/frame/open_file.h"

#include <memory>

#include "app/common/area_scope.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/frame/open_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"

namespace zy {

std::string HeldText(const std::string& diskFile, bool lExclusive) {
    const std::string cFile = xpp::shownDiskName(diskFile);
    return lExclusive ? "The table " + cFile +
                            " is open in another editor or program and cannot be opened exclusively"
                      : "The table " + cFile + " is held exclusively by another editor or program";
}

std::shared_ptr<XbpBrowseDialog> OpenTableWindow(const xpp::XbpWindowRef& oDlg, const std::string& cFile,
                                                 const std::string& cEngine, bool lExclusive,
                                                 bool lReadOnly) {
    xpp::netErr(false);
    if (!NetUse(cFile, xpp::Value(lExclusive), {}, {}, cEngine, xpp::Value(lReadOnly))) {
        // NetUse tells its errors but not a refusal: the table is held by another editor or program.
        if (!FileInUse(cFile) && xpp::netErr()) Errm(HeldText(cFile, lExclusive));
        return nullptr;
    }
    // The window starts on the first record of the controlling order (of the file without one); an open
    // that set the order from the structural index leaves the pointer on record 1.
    try {
        xpp::dbGoTop();
    } catch (const xpp::BreakException&) {
        // A run-time error the handler ended (a damaged index: told there): no window, no table left open.
        xpp::dbCloseArea();
        return nullptr;
    }
    auto win = CreateBrowseWindow(oDlg, true);
    if (!win) {
        xpp::dbCloseArea();  // no main window to show it in
        return nullptr;
    }
    win->file = cFile;
    win->path = FilePath(cFile);
    win->relations = xpp::Value::array();
    win->read_only = lReadOnly;
    EditBrowse(win);
    if (auto s = editorState(); s && s->oFocusBrowse) xpp::setAppFocus(s->oFocusBrowse);
    return win;
}

bool OpenFiles(const xpp::XbpWindowRef& oDlg) {
    auto s = editorState();
    if (!s) return false;
    OpenChoice choice{s->cDBE, !s->lMultiUser, false};
    bool lResult = false;
    const xpp::XbpWindowRef focus = xpp::setAppFocus();
    const xpp::Value files = ReadFile();
    if (!files.isArray() || files.arr()->empty()) {
        xpp::setAppFocus(focus);
        return false;
    }
    for (const auto& f : *files.arr()) {
        if (!f.isString()) continue;
        RunOpenDialog(oDlg, f.str(), choice);
        if (s->cFile.empty()) {
            xpp::setAppFocus(focus);
            continue;
        }
        if (!OpenTableWindow(oDlg, s->cFile, choice.cEngine, choice.lExclusive, choice.lReadOnly)) {
            xpp::setAppFocus(focus);
            break;
        }
        lResult = true;
    }
    return lResult;
}

void OpenFile(const xpp::XbpWindowRef& oDlg) {
    OpenFiles(oDlg);
}

void CloseFile() {
    auto s = editorState();
    if (!s || !s->oFocusBrowse) return;
    auto parent = s->oFocusBrowse->setParent();
    auto win = parent ? std::dynamic_pointer_cast<XbpBrowseDialog>(parent->setParent()) : nullptr;
    if (!win) return;
    xpp::postAppEvent(xpp::EVENT_CLOSE, {}, {}, win);
    // The focused window's own area closes now (the current area may be another table's).
    if (win->area > 0 && !xpp::alias(win->area).empty()) {
        AreaScope in(win->area);
        xpp::dbCloseArea();
    }
}

}  // namespace zy
