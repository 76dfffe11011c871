/*
 * Builds the record number dialog's controls into members, which the derived dialog needs in place
 * before it connects handlers and sets limits.
 */
#include "app/tableeditor/browse/goto_record_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void GotoRecord_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {12, 48}, {216, 60}, "Goto Record");
    Label(Group, {12, 12}, {100, 24}, "Record Number", kLeftText);
    Number = adopted(Entry<XbpSpinbutton>(Group, {124, 12}, {80, 24}, Name("Number"), TabStop, FastSpin));
    GotoButton = Button(da, {24, 12}, {96, 24}, "Goto", ButtonColours(), Name("Goto"));
    // Ends at 132 + 96 = 228, level with the group's right edge, 12 + 216.
    CloseButton = Button(da, {132, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
