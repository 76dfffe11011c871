/*
 * Lays out the window at fixed positions: the bars and the path line are children of the group
 * box, while Close sits directly on the drawing area.
 */
#include "app/tableeditor/dictionary/apply_dictionary_layout.h"

#include <string>

#include "app/forms/controls.h"

namespace zy::dict {

using namespace xpp;
using namespace kit;

namespace {

// Leaves the recessed box as a bare frame; the text is shown by the Path label inside it, 330 wide
// in 336.
void NoCaption(XbpStatic& s) {
    s.caption = Value(std::string());
}

}  // namespace

void ApplyProgress_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {8, 40}, {360, 136}, "Applying Changes", Name("Applying Changes"));
    TablesBar = FramedProgress(Group, {12, 86}, {336, 22}, "Tables", 2);
    RecordsBar = FramedProgress(Group, {12, 54}, {336, 22}, "Records", 2);
    PathLine = RecessedBox(Group, {12, 14}, {336, 26}, NoCaption);
    Path = Label(PathLine, {3, 3}, {330, 20}, std::string(), kLeftText, Name("Path"));
    CloseButton = Button(da, {272, 8}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy::dict
