/*
 * Builds the seek dialog's controls, a text entry inside a group box plus two buttons, and keeps
 * them in members so that the derived dialog can attach its callbacks once createLayout has run.
 */
#include "app/tableeditor/browse/seek_record_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

void SeekRecord_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {12, 48}, {384, 60}, "Seek Details");
    Label(Group, {12, 12}, {84, 24}, "Seek");
    SeekText = adopted(Entry<XbpSle>(Group, {108, 12}, {264, 24}, Name("Seek"), TabStop));
    SeekButton = Button(da, {192, 12}, {96, 24}, "Seek", ButtonColours(), Name("SeekButton"));
    CloseButton = Button(da, {300, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
