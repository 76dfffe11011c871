#include "app/tableeditor/core/xbp_main_dialog.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr int kFrameNormal = 3;

}  // namespace

void XbpMainDialog::createLayout() {
    XbpMainDialog_Layout::createLayout();
    // The client area changes with the window's size and with the menu bar's height.
    xpp::on(drawingArea(), &xpp::XbpWindow::resize, [](XbpMainDialog& w) { w.Resize({}, {}); });
}

void XbpMainDialog::Resize(xpp::Size, xpp::Size) {
    LayOut(41);
}

void XbpMainDialog::FitTableWindows(xpp::Size newArea) {
    if (newArea.width <= 0 || newArea.height <= 0) return;
    bool first = true;
    for (const auto& child : tableArea_->childList()) {
        auto win = std::dynamic_pointer_cast<xpp::XbpMdiChild>(child);
        if (!win) continue;
        if (std::exchange(first, false)) {
            // The earliest table window fills the area, its corner on the area's corner.
            if (win->getFrameState() == kFrameNormal)
                win->setPosAndSize({0, 0}, newArea);
            else
                win->setSize(newArea);
            continue;
        }
        if (win->getFrameState() != kFrameNormal) continue;
        // The others keep their size and their top-left corner where the area lets them; one larger than the
        // area is cut to it, so that its title bar stays in view.
        const xpp::Point pos = win->currentPos();
        const xpp::Size size = win->currentSize();
        const xpp::Size fit{std::min(size.width, newArea.width), std::min(size.height, newArea.height)};
        const int x = std::clamp(pos.x, 0, newArea.width - fit.width);
        const int top = std::clamp(pos.y + size.height, fit.height, newArea.height);
        const xpp::Point fitPos{x, top - fit.height};
        if (fitPos.x != pos.x || fitPos.y != pos.y || fit.width != size.width || fit.height != size.height)
            win->setPosAndSize(fitPos, fit);
    }
}

void XbpMainDialog::LayOut(int toolBarOffset) {
    auto da = drawingArea();
    if (!da || !tableArea_) return;
    const xpp::Size ds = da->currentSize();
    const int W = ds.width, H = ds.height;
    const xpp::Size oldArea = tableArea_->currentSize();
    tableArea_->setPosAndSize({0, 20}, {W, H - 59});
    const xpp::Size newArea = tableArea_->currentSize();
    if (newArea.width != oldArea.width || newArea.height != oldArea.height) FitTableWindows(newArea);
    oToolBarLine->setPosAndSize({0, H - 4}, {W, 2});
    oToolBar->setPosAndSize({0, H - toolBarOffset}, {W, 39});
    oStatusBar->setPosAndSize({0, 0}, {W, 20});
    oInfoLine->setPosAndSize({5, 2}, {W - 16, 16});
    oResizeIcon->setPosAndSize({W - 16, 2}, {16, 16});
    oResizeIcon->setCaption(xpp::Value(std::string(1, char(kSizeGripGlyph))));
}

void XbpMainDialog::onSetDisplayFocus() {
    if (tableArea_)
        if (auto w = std::dynamic_pointer_cast<XbpBrowseDialog>(tableArea_->activeChild())) w->RereadRows();
    XbpMainDialog_Layout::onSetDisplayFocus();
}

void XbpMainDialog::onClose() {
    XbpGetColumn::storeActiveEdit();
    XbpMainDialog_Layout::onClose();
}

}  // namespace zy
