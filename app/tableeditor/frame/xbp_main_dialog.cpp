/*
 * Builds the editor's main window and keeps its parts in place: a status bar of 20 along the
 * bottom, a tool bar of 39 at the top and the area for table windows between them. The window is
 * assembled hidden, then shown if it was meant to be visible. From then on each resize of the
 * drawing area leads through Resize to LayOut, which repeats the geometry of create(), so a change
 * of measures belongs in both.
 */
#include "app/tableeditor/frame/xbp_main_dialog.h"

#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr int kSizeGripGlyph = 112;  // "p" of the symbol face: the size grip

}  // namespace

XbpMainDialog::XbpMainDialog(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                             xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : XbpDialog(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPP), lVisible) {
    clipChildren = true;
}

void XbpMainDialog::create() {
    // The wish to be visible is put aside while the base class creates the window, so that it does
    // not appear before its parts exist; the last line of create() acts on it.
    const bool wasVisible = visible;
    visible = false;
    XbpDialog::create();
    visible = wasVisible;
    menuBar();  // the bar takes its height off the client area before the elements are laid out
    drawingArea()->setColorBG(xpp::SYSCLR_APPWORKSPACE);
    drawingArea()->clipChildren = true;
    drawingArea()->clipSiblings = true;
    auto da = drawingArea();
    const xpp::Size ds = da->currentSize();
    const int W = ds.width, H = ds.height;
    // Positions count from the bottom edge. The 59 taken off are the status bar's 20 and the tool
    // bar's 39: with a height of 459 the area is 400 high, from 20 to 420.
    tableArea_ = xpp::createControl<xpp::XbpMdiArea>(
        da, {0, 20}, {W, H - 59}, xpp::PresParams{{xpp::PP_BGCLR, xpp::SYSCLR_APPWORKSPACE}});
    oToolBarLine = xpp::createControl<xpp::XbpStatic>(
        da, {0, H - 4}, {W, 2}, [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_RECESSEDBOX; });
    oToolBar = xpp::createControl<xpp::XbpStatic>(
        da, {0, H - 39}, {W, 39}, [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_RAISEDBOX; });
    oStatusBar = xpp::createControl<xpp::XbpStatic>(
        da, {0, 0}, {W, 20}, [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_RECESSEDBOX; });
    // The info line and the size grip are children of the status bar, so their positions count
    // from its corner.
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
    if (visible) show();
}

void XbpMainDialog::Resize(xpp::Size, xpp::Size) {
    // With 41 the tool bar stands two lower than create() puts it: at a height of 459 it starts at
    // 418, not 420.
    LayOut(41);
}

void XbpMainDialog::LayOut(int toolBarOffset) {
    auto da = drawingArea();
    // A call before create() has made the table area finds nothing to lay out.
    if (!da || !tableArea_) return;
    const xpp::Size ds = da->currentSize();
    const int W = ds.width, H = ds.height;
    const xpp::Size oldArea = tableArea_->currentSize();
    tableArea_->setPosAndSize({0, 20}, {W, H - 59});
    const xpp::Size newArea = tableArea_->currentSize();
    // Sizes are compared after the move, so a call that leaves the area's size alone also leaves
    // the table windows alone. When it did change, the first table window in the child list is set
    // to fill the area and the others keep their size.
    if (newArea.width != oldArea.width || newArea.height != oldArea.height) {
        for (const auto& child : tableArea_->childList()) {
            if (auto win = std::dynamic_pointer_cast<xpp::XbpMdiChild>(child)) {
                win->setSize(newArea);
                break;
            }
        }
    }
    oToolBarLine->setPosAndSize({0, H - 4}, {W, 2});
    oToolBar->setPosAndSize({0, H - toolBarOffset}, {W, 39});
    oStatusBar->setPosAndSize({0, 0}, {W, 20});
    oInfoLine->setPosAndSize({5, 2}, {W - 16, 16});
    oResizeIcon->setPosAndSize({W - 16, 2}, {16, 16});
    oResizeIcon->setCaption(xpp::Value(std::string(1, char(kSizeGripGlyph))));
}

}  // namespace zy
