/*
 * Builds the replace dialog's controls in two groups, each created before the controls that take
 * it as parent. The derived dialog calls this first, then connects the buttons and limits the
 * count, so those controls must exist by the time it returns.
 */
#include "app/tableeditor/browse/bulk_replace_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void BulkReplace_Layout::createLayout() {
    const auto da = drawingArea();
    Details = GroupBox(da, {12, 264}, {384, 60}, "Replace Details");
    Label(Details, {12, 12}, {84, 24}, "With");
    // The entry ends at 108 + 264 = 372, as do the scope texts and the bar (12 + 360); both groups
    // start at x 12, so the right edges line up.
    With = adopted(Entry<XbpSle>(Details, {108, 12}, {264, 24}, Name("With"), Length(60), TabStop));
    Options = GroupBox(da, {12, 48}, {384, 204}, "Options");
    Scope = adopted(ScopeRowsIn(Options, {.labelX = 12,
                                          .labelWidth = 84,
                                          .entryX = 108,
                                          .textWidth = 264,
                                          .forY = 156,
                                          .whileY = 120,
                                          .countY = 84,
                                          .countWidth = 60,
                                          .fastSpin = true,
                                          .restPos = {108, 48},
                                          .restSize = {96, 24}}));
    Bar = FramedProgress(Options, {12, 12}, {360, 20});
    ReplaceButton = Button(da, {192, 12}, {96, 24}, "Replace", ButtonColours(), Name("Replace"));
    CloseButton = Button(da, {300, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
