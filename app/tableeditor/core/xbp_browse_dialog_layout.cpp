/*
 * Dresses the table window in its constructor and leaves the status line to createLayout, which
 * reads the drawing area's width and so has to run after the window is created.
 * XbpBrowseDialog::Resize places the same three controls with the same numbers, so a measure
 * changed here must be changed there too.
 */
#include "app/tableeditor/core/xbp_browse_dialog_layout.h"

#include <string>
#include <utility>

#include "app/forms/controls.h"
#include "platform/gui/pres_params.h"

namespace zy {

namespace {

constexpr int kSizeGripGlyph = 112;  // "p" of the symbol face: the size grip

// The status line's text colour on the dialog background.
xpp::PresParams StatusColours(int foreground) {
    return {{xpp::PP_FGCLR, foreground}, {xpp::PP_BGCLR, xpp::SYSCLR_DIALOGBACKGROUND}};
}

}  // namespace

XbpBrowseDialog_Layout::XbpBrowseDialog_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner,
                                               xpp::Point aPos, std::string title,
                                               std::optional<xpp::Size> aSize)
    : XbpMdiChild(std::move(oParent), std::move(oOwner), aPos, aSize.value_or(kSpec.size), {}, false) {
    DressWindow(*this, kSpec);
    // Set after DressWindow because kSpec's own title is empty; this-> reaches the member that the
    // parameter hides.
    this->title = std::move(title);
    clipChildren = true;
}

void XbpBrowseDialog_Layout::createLayout() {
    const auto da = drawingArea();
    const int W = da->currentSize().width;
    oStatusBar = kit::RecessedBox(da, {0, 0}, {W, kStatusHeight});
    oInfoLine =
        kit::Label(oStatusBar, {5, 2}, {W - 16, 16}, "", kit::kLeftText, StatusColours(xpp::CLR_DARKBLUE));
    oResizeIcon =
        kit::Label(oStatusBar, {W - 16, 2}, {16, 16}, "", kit::kRightText,
                   xpp::PresParams{{xpp::PP_COMPOUNDNAME, "10.Marlett"}}, StatusColours(xpp::SYSCLR_SHADOW));
    // A one-character string, since the bare constant would be the number 112.
    oResizeIcon->setCaption(xpp::Value(std::string(1, char(kSizeGripGlyph))));
}

}  // namespace zy
