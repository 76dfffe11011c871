#include "app/tableeditor/core/xbp_browse_dialog.h"

#include <utility>

#include "app/common/area_scope.h"
#include "app/common/utilities.h"
#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/window_menu.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_browse.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

constexpr int kIcon = 100;
// The window's own event: read the browse's rows again (RereadRows).
constexpr int kRereadRows = xpp::EVENT_USER + 1;

// The first browse among the children of `w`'s drawing area.
xpp::XbpWindowRef FirstBrowse(const XbpBrowseDialog& w) {
    if (!w.drawingArea()) return nullptr;
    for (const auto& c : w.drawingArea()->childList())
        if (c->isDerivedFrom("XbpBrowse")) return std::dynamic_pointer_cast<xpp::XbpWindow>(c);
    return nullptr;
}

}  // namespace

bool XbpBrowseDialog::CellsEditable() const {
    if (read_only) return false;
    if (area <= 0 || xpp::alias(area).empty()) return false;
    const int previous = xpp::select();
    xpp::dbSelectArea(area);
    const xpp::Value engine = xpp::dbInfo(7);
    xpp::dbSelectArea(previous);
    const std::string e = engine.strOrEmpty();
    return e.find("SDF") == std::string::npos && e.find("DEL") == std::string::npos;
}

void XbpBrowseDialog::create() {
    const bool wasVisible = visible;
    visible = false;  // always created hidden: the opener or the browse shows it
    XbpBrowseDialog_Layout::create();
    visible = wasVisible;
    auto da = drawingArea();
    da->setColorBG(xpp::SYSCLR_APPWORKSPACE);
    da->clipChildren = true;
    da->clipSiblings = true;
    area = xpp::select();
    read_only = false;
    if (xpp::used()) registration_ = ClientRegistration(self<XbpBrowseDialog>());
    createLayout();
    UpdateStatus();
}

void XbpBrowseDialog::createLayout() {
    XbpBrowseDialog_Layout::createLayout();
    xpp::on(drawingArea(), &xpp::XbpWindow::resize, &XbpBrowseDialog::Resize);
}

void XbpBrowseDialog::destroy() {
    // A window torn down with its area still open (the editor ending) stops listening to it.
    registration_.release();
    XbpBrowseDialog_Layout::destroy();
}

void XbpBrowseDialog::RegisterAgain() {
    registration_.release();  // first: the area is the same, so a later release would drop the new one
    registration_ = ClientRegistration(self<XbpBrowseDialog>());
    UpdateStatus();
}

void XbpBrowseDialog::UpdateStatus() {
    if (!oInfoLine) return;
    // Paging notifies twice per row: the text is formatted only when what it says changed, and the
    // caption is sent only when the text did.
    StatusFacts facts = ReadStatusFacts(area, read_only);
    if (statusShown_ && facts == statusFacts_) return;
    std::string text = StatusText(facts);
    statusFacts_ = std::move(facts);
    if (statusShown_ && text == statusText_) return;
    statusText_ = std::move(text);
    statusShown_ = true;
    oInfoLine->setCaption(xpp::Value(statusText_));
}

void XbpBrowseDialog::notify(int nEvent, int code, const xpp::Value&) {
    if (nEvent != xpp::EVENT_DB_NOTIFY) return;
    UpdateStatus();
    // Records appended by a command (an import, among others) show once the command is done.
    if (code == xpp::NOTIFY_RECORD_APPENDED)
        if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(FirstBrowse(*this))) b->refreshLater();
}

void XbpBrowseDialog::onSetDisplayFocus() {
    if (auto s = editorState()) {
        if (auto b = FirstBrowse(*this)) s->oFocusBrowse = b;
        s->cPath = path;
        s->cFile = file;
        s->aRelations = relations;
        if (area > 0) xpp::dbSelectArea(area);
    }
    RereadRows();
    XbpBrowseDialog_Layout::onSetDisplayFocus();
}

void XbpBrowseDialog::RereadRows() {
    if (status() != xpp::XBP_STAT_CREATE || std::exchange(rereadAsked_, true)) return;
    xpp::postAppEvent(kRereadRows, {}, {}, self<XbpBrowseDialog>());
}

void XbpBrowseDialog::handleEvent(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) {
    if (nEvent != kRereadRows) {
        XbpBrowseDialog_Layout::handleEvent(nEvent, mp1, mp2);
        return;
    }
    rereadAsked_ = false;
    if (status() != xpp::XBP_STAT_CREATE || area <= 0 || xpp::alias(area).empty()) return;
    auto browse = std::dynamic_pointer_cast<xpp::XbpBrowse>(FirstBrowse(*this));
    auto editing = XbpGetColumn::activeColumn();
    if (!browse || (editing && editing->browser() == browse)) return;
    {
        // A skip of no records first: a shared table drops what it read ahead, so that every row is read
        // as the file holds it now.
        AreaScope in(area);
        xpp::dbSkip(0);
    }
    browse->refreshAll();
}

void XbpBrowseDialog::onResize(xpp::Size oldSize, xpp::Size newSize) {
    XbpBrowseDialog_Layout::onResize(oldSize, newSize);
    Resize();
}

void XbpBrowseDialog::Resize() {
    auto da = drawingArea();
    if (!da || !oStatusBar) return;
    const xpp::Size ds = da->currentSize();
    const int W = ds.width, H = ds.height;
    oStatusBar->setPosAndSize({0, 0}, {W, kStatusHeight});
    oInfoLine->setPosAndSize({5, 2}, {W - 16, 16});
    oResizeIcon->setPosAndSize({W - 16, 2}, {16, 16});
    if (auto b = FirstBrowse(*this))
        b->setPosAndSize({0, kStatusHeight}, {W, std::max(0, H - kStatusHeight)});
}

std::shared_ptr<XbpBrowseDialog> DialogWindow(const xpp::XbpPartRef& oParent, xpp::XbpPartRef oOwner,
                                              xpp::Point aPos, xpp::Size aSize, const std::string& cTitle) {
    if (!oOwner) oOwner = oParent;
    auto w = std::make_shared<XbpBrowseDialog>(oParent, oOwner, aPos, cTitle, aSize);
    w->icon = kIcon;
    w->clipSiblings = true;
    w->cargo = xpp::Value::array();
    w->create();
    w->drawingArea()->setFontCompoundName("8.Helv");
    if (oParent && oParent != xpp::appDesktop()) WinMenuAdd(w);
    if (oOwner && oOwner->cargo.isArray()) oOwner->cargo.arr()->push_back(xpp::Value(xpp::ObjectRef(w)));
    return w;
}

std::shared_ptr<XbpBrowseDialog> CreateBrowseWindow(const xpp::XbpWindowRef& oDlg, bool lNoShow) {
    auto main = std::dynamic_pointer_cast<XbpMainDialog>(oDlg);
    if (!main || !main->tableArea()) return nullptr;
    auto menu = WinMenu();
    const xpp::Size areaSize = main->tableArea()->currentSize();
    const xpp::Size size{int(areaSize.width * 0.9), int(areaSize.height * 0.9)};
    const xpp::Point pos = menu ? menu->nextWinPos(size) : xpp::Point{0, 0};
    auto w = DialogWindow(main->tableArea(), main->tableArea(), pos, size,
                          xpp::shownDiskName(XtoC(xpp::dbInfo(1)).str()));
    xpp::on(w, &xpp::XbpMdiChild::close,
            [](XbpBrowseDialog& win) { CloseBrowseWindow(win.self<XbpBrowseDialog>()); });
    w->drawingArea()->setColorBG(xpp::SYSCLR_APPWORKSPACE);
    w->Resize();
    if (!lNoShow) {
        w->show();
        w->Resize();
        xpp::setAppFocus(w);
    }
    return w;
}

void CloseBrowseWindow(const std::shared_ptr<XbpBrowseDialog>& oDlg) {
    // Only the focused table's window takes the focused browse with it: closing another one leaves the
    // focused table's commands and menu as they are.
    if (auto s = editorState(); s && s->oFocusBrowse && s->oFocusBrowse == FirstBrowse(*oDlg))
        s->oFocusBrowse = nullptr;
    WinMenuDel(oDlg);
    CloseWindow(oDlg);
}

void CloseWindow(const std::shared_ptr<XbpBrowseDialog>& oDlg) {
    auto owner = oDlg->setOwner();
    // A value typed into one of its cells is the record's before the table closes (the close box takes no
    // focus from the cell editor).
    if (auto column = XbpGetColumn::activeColumn(); column && column->browser() == FirstBrowse(*oDlg))
        column->storeAndEnd();
    if (oDlg->area > 0 && !xpp::alias(oDlg->area).empty()) {
        const int previous = xpp::select();
        xpp::dbSelectArea(oDlg->area);
        xpp::dbCloseArea();
        xpp::dbSelectArea(previous);
    }
    if (owner && owner->cargo.isArray()) {
        auto& list = *owner->cargo.arr();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->as<XbpBrowseDialog>() == oDlg) {
                list.erase(it);
                break;
            }
    }
    oDlg->hide();
    oDlg->destroy();
    if (oDlg->cargo.isArray())
        for (const auto& v : *oDlg->cargo.arr())
            if (auto w = v.as<xpp::XbpWindow>()) WinMenuDel(w);
}

}  // namespace zy
