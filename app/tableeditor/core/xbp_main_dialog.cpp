#include "app/tableeditor/core/xbp_main_dialog.h"

#include <algorithm>
#include <utility>

#include "app/forms/controls.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr int kSizeGripGlyph = 112;  // "p" of the symbol face: the size grip
constexpr int kFrameNormal = 3;

}  // namespace

XbpMainDialog::XbpMainDialog(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                             xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : XbpDialog(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPP), lVisible) {
    DressWindow(*this, kSpec);
    clipChildren = true;
}

void XbpMainDialog::create() {
    const bool wasVisible = visible;
    visible = false;
    XbpDialog::create();
    visible = wasVisible;
    menuBar();  // the bar takes its height off the client area before the elements are laid out
    drawingArea()->setColorBG(xpp::SYSCLR_APPWORKSPACE);
    drawingArea()->clipChildren = true;
    drawingArea()->clipSiblings = true;
    createLayout();
    if (visible) show();
}

void XbpMainDialog::createLayout() {
    const auto da = drawingArea();
    const xpp::Size ds = da->currentSize();
    const int W = ds.width, H = ds.height;
    tableArea_ = xpp::createControl<xpp::XbpMdiArea>(
        da, {0, 20}, {W, H - 59}, xpp::PresParams{{xpp::PP_BGCLR, xpp::SYSCLR_APPWORKSPACE}});
    oToolBarLine = kit::RecessedBox(da, {0, H - 4}, {W, 2});
    oToolBar = xpp::createControl<xpp::XbpStatic>(
        da, {0, H - 39}, {W, 39}, [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_RAISEDBOX; });
    oStatusBar = kit::RecessedBox(da, {0, 0}, {W, 20});
    oInfoLine = xpp::createControl<xpp::XbpStatic>(oStatusBar, {5, 2}, {W - 16, 16},
                                                   xpp::PresParams{{xpp::PP_FGCLR, xpp::CLR_DARKBLUE}},
                                                   [](xpp::XbpStatic& s) {
                                                       s.type = xpp::STATIC_TYPE_TEXT;
                                                       s.options = xpp::STATIC_TEXT_VCENTER;
                                                   });
    oResizeIcon = xpp::createControl<xpp::XbpStatic>(
        oStatusBar, {W - 16, 2}, {16, 16},
        xpp::PresParams{{xpp::PP_FGCLR, xpp::SYSCLR_SHADOW}, {xpp::PP_COMPOUNDNAME, "10.Marlett"}},
        [](xpp::XbpStatic& s) {
            s.type = xpp::STATIC_TYPE_TEXT;
            s.options = xpp::STATIC_TEXT_RIGHT | xpp::STATIC_TEXT_VCENTER;
        });
    oResizeIcon->setCaption(xpp::Value(std::string(1, char(kSizeGripGlyph))));
    // The client area changes with the window's size and with the menu bar's height.
    xpp::on(da, &xpp::XbpWindow::resize, [](XbpMainDialog& w) { w.Resize({}, {}); });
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
    XbpDialog::onSetDisplayFocus();
}

}  // namespace zy
