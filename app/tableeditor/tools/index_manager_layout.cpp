/*
 * Places the index manager's controls from the bottom up: y grows upwards, so the button row sits
 * at 8, the order group above it at 44 and the file group on top at 318. The shared members it
 * fills are what the manager's operations later read, enable and mark. One difference depends on
 * the engine: cdx_ decides which second button is made.
 */
#include "app/tableeditor/tools/index_manager_layout.h"

#include "app/forms/controls.h"

namespace zy::tools {

using namespace xpp;
using namespace kit;

namespace {

void SingleWithScroll(XbpListBox& l) {
    l.horizScroll = true;
}

}  // namespace

void IndexManager_Layout::createLayout() {
    const auto da = drawingArea();
    oFileGroup = GroupBox(da, {8, 318}, {450, 96}, "Select Index File");
    Label(oFileGroup, {8, 46}, {76, 24}, "Index File");
    oFileList = adopted(ComboBox(oFileGroup, {92, 46}, {344, 24}, COMBO_DROPDOWN, Name("Index File")));
    oPBIndex =
        Button(oFileGroup, {92, 12}, {130, 24}, "Open Index File", ButtonColours(), Name("Open Index File"));
    oOrderGroup = GroupBox(da, {8, 44}, {450, 268}, "Select Index");
    oOrdList = adopted(Entry<XbpListBox>(oOrderGroup, {12, 44}, {170, 200}, Name("Orders"), TabStop));
    oTagInfo =
        Entry<XbpListBox>(oOrderGroup, {190, 44}, {248, 200}, Name("Details"), TabStop, SingleWithScroll);
    // The frame and the bar share one rectangle, so an empty frame stays in place when
    // RebuildOrders hides the bar.
    RecessedBox(oOrderGroup, {12, 10}, {426, 26});
    oReindex = Progress(oOrderGroup, {12, 10}, {426, 26});
    const Size button{84, 28};
    oPBNew = Button(da, {8, 8}, button, "New", ButtonColours(), Name("New"));
    // Either button goes into oPBClose, so code that disables it, such as DestroyTag, need not
    // know the engine.
    oPBClose = cdx_ ? Button(da, {99, 8}, button, "Destroy", ButtonColours(), Name("Destroy"))
                    : Button(da, {99, 8}, button, "Close", ButtonColours(), Name("Close"));
    oPBReIndex = Button(da, {190, 8}, button, "Reindex", ButtonColours(), Name("Reindex"));
    oPBSelect = Button(da, {281, 8}, button, "Select", ButtonColours(), Name("Select"));
    oPBExit = Button(da, {372, 8}, button, "Exit", ButtonColours(), Name("Exit"));
}

}  // namespace zy::tools
