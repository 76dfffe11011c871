/*
 * Builds the controls shared by the bulk delete and recall forms. The options group is created
 * first because the scope rows and the progress bar take it as their parent; only the action
 * button's word depends on the form.
 */
#include "app/tableeditor/browse/bulk_delete_recall_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void BulkDeleteRecall_Layout::createLayout() {
    const auto da = drawingArea();
    Options = GroupBox(da, {12, 48}, {384, 204}, "Options");
    Scope = adopted(ScopeRowsIn(Options, {.labelX = 12,
                                          .labelWidth = 84,
                                          .entryX = 108,
                                          .textWidth = 252,
                                          .forY = 156,
                                          .whileY = 120,
                                          .countY = 84,
                                          .countWidth = 60,
                                          .restPos = {108, 48},
                                          .restSize = {96, 24}}));
    Bar = FramedProgress(Options, {12, 12}, {360, 24});
    // The buttons span y 12 to 36, clear of the group that starts at 48, and this one ends at 300
    // + 96 = 396, level with the group's 12 + 384.
    CloseButton = Button(da, {300, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
    RunButton = Button(da, {192, 12}, {96, 24}, Word(lDelete), ButtonColours(), Name(Word(lDelete)));
}

}  // namespace zy
