/*
 * Builds the locate dialog's controls, the scope rows inside a group and three buttons outside it;
 * the derived dialog runs this first, as its handlers and the count's limits go on these controls.
 */
#include "app/tableeditor/browse/locate_records_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void LocateRecords_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {12, 48}, {396, 168}, "Locate Settings");
    // Labels end at 12 + 96 = 108, 12 before the entries; the texts end at 120 + 264 = 384, 12
    // inside the group's width of 396.
    Scope = adopted(ScopeRowsIn(Group, {.labelX = 12,
                                        .labelWidth = 96,
                                        .entryX = 120,
                                        .textWidth = 264,
                                        .forY = 120,
                                        .whileY = 84,
                                        .countY = 48,
                                        .countWidth = 72,
                                        .countCaption = "Count",
                                        .fastSpin = true,
                                        .restPos = {120, 12},
                                        .restSize = {108, 24}}));
    // The buttons step by 108, so the last ends at 408, the group's right edge.
    LocateButton = Button(da, {96, 12}, {96, 24}, "Locate", ButtonColours(), Name("Locate"));
    ContinueButton = Button(da, {204, 12}, {96, 24}, "Continue", ButtonColours(), Name("Continue"));
    CloseButton = Button(da, {312, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
