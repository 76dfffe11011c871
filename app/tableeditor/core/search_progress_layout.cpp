/*
 * Lays out the progress window, leaving the bar and the button in members that a derived class can
 * use after calling createLayout.
 */
#include "app/tableeditor/core/search_progress_layout.h"

#include "app/forms/controls.h"

namespace zy {

using namespace kit;

void SearchProgress_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {8, 40}, {306, 56}, "Progress", Name("Progress"));
    Bar = FramedProgress(Group, {10, 10}, {286, 24}, "Records", 2);
    StopButton = Button(da, {210, 8}, {104, 24}, "Stop", ButtonColours(), Name("Stop"));
}

}  // namespace zy
