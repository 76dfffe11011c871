/*
 * Builds the main window in create, which makes it hidden, adds the menu bar and calls
 * createLayout before showing it, so that the elements are in place when the user first sees them.
 * The virtual createLayout gives them their first positions. XbpMainDialog extends it and places
 * the same elements again in its LayOut whenever the drawing area is resized.
 */
#include "app/tableeditor/core/xbp_main_dialog_layout.h"

#include <string>
#include <utility>

#include "app/forms/controls.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"

namespace zy {

XbpMainDialog_Layout::XbpMainDialog_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                                           xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : XbpDialog(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPP), lVisible) {
    DressWindow(*this, kSpec);
    clipChildren = true;
}

void XbpMainDialog_Layout::create() {
    const bool wasVisible = visible;
    // The flag is down only while the base creates the window; afterwards it holds the caller's
    // choice again, which the last step reads.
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

void XbpMainDialog_Layout::createLayout() {
    const auto da = drawingArea();
    const xpp::Size ds = da->currentSize();
    const int W = ds.width, H = ds.height;
    // Heights count from the bottom: with H = 600 the table area runs from 20 to 561, where the
    // toolbar begins, so 59 is the toolbar's 39 plus the status bar's 20.
    tableArea_ = xpp::createControl<xpp::XbpMdiArea>(
        da, {0, 20}, {W, H - 59}, xpp::PresParams{{xpp::PP_BGCLR, xpp::SYSCLR_APPWORKSPACE}});
    oToolBarLine = kit::RecessedBox(da, {0, H - 4}, {W, 2});
    oToolBar = xpp::createControl<xpp::XbpStatic>(
        da, {0, H - 39}, {W, 39}, [](xpp::XbpStatic& s) { s.type = xpp::STATIC_TYPE_RAISEDBOX; });
    oStatusBar = kit::RecessedBox(da, {0, 0}, {W, 20});
    // Placed relative to the status bar, not the drawing area: 16 high at 2 leaves 2 pixels free
    // above and below.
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
}

}  // namespace zy
