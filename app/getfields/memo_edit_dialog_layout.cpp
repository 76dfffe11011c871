/*
 * Sets up the memo window in two steps: the constructor fixes frame and size, and create() adds
 * the controls once the window exists. createLayout is virtual, so a derived class can extend it
 * to wire them.
 */
#include "app/getfields/memo_edit_dialog_layout.h"

#include <algorithm>
#include <utility>

#include "app/forms/controls.h"
#include "platform/gui/create_control.h"

namespace zy {

namespace {

// Each side is raised on its own: {100, 300} becomes {218, 300}.
xpp::Size atLeastMinimum(xpp::Size s) {
    const xpp::Size least = MemoEdit_Layout::kSpec.size;
    return {std::max(s.width, least.width), std::max(s.height, least.height)};
}

}  // namespace

MemoEdit_Layout::MemoEdit_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                                 xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : XbpDialog(oParent, oOwner, aPos, atLeastMinimum(aSize), std::move(aPP), lVisible) {
    DressWindow(*this, kSpec);
    minSize = kSpec.size;
}

void MemoEdit_Layout::create() {
    XbpDialog::create();
    createLayout();
}

void MemoEdit_Layout::createLayout() {
    const auto area = drawingArea();
    // Read from the created window, since the drawing area is smaller than the outer size by the
    // frame.
    const xpp::Size s = area->currentSize();
    MLE = xpp::createControl<xpp::XbpMle>(area, {8, 48}, {s.width - 16, s.height - 56}, [](xpp::XbpMle& m) {
        m.wordWrap = true;
        m.ignoreTab = true;
    });
    btnOk = kit::Button(area, {8, 8}, {88, 24}, "~Ok", kit::Name("Ok"));
    bntUndo = kit::Button(area, {112, 8}, {88, 24}, "~Undo", kit::Name("Undo"));
}

}  // namespace zy
