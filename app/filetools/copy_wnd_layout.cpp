#include "app/filetools/copy_wnd_layout.h"

#include "app/filetools/tool_controls.h"
#include "app/forms/arial_font.h"
#include "platform/gui/create_control.h"

namespace zy {

using namespace xpp;

Copy_WND_Layout::Copy_WND_Layout(XbpPartRef oParent, XbpPartRef oOwner, Point aPos, Size aSize,
                                 PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    taskList = true;
    title = "Copy_WND";
    EdControls.emplace();
}

void Copy_WND_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    using namespace tool_controls;
    Static1 = createControl<XbpStatic>(area, {56, 280}, {96, 24}, label("Source Dir", 5));
    SourceDir = createControl<XbpSle>(area, {8, 256}, {192, 24}, field(), pathLength);
    Filefilter = createControl<XbpSle>(area, {88, 232}, {80, 24}, field(), noTabStop);
    ListBox1 = createControl<XbpListBox>(area, {8, 48}, {192, 176}, field(), extended);
    DestinationDir = createControl<XbpSle>(area, {240, 256}, {192, 24}, field(), pathLength);
    ListBox2 = createControl<XbpListBox>(area, {240, 48}, {192, 176}, field(), extended);
    Static2 = createControl<XbpStatic>(area, {280, 280}, {96, 24}, label("Destination Dir", 5));
    SourceFind = createControl<XbpPushButton>(area, {200, 256}, {24, 24}, button(), caption("..."));
    DestinationFind = createControl<XbpPushButton>(area, {432, 256}, {24, 24}, button(), caption("..."));
    CopyButton = createControl<XbpPushButton>(area, {208, 176}, {24, 24}, button(), big(), caption(">"));
    UnCopyButton = createControl<XbpPushButton>(area, {208, 136}, {24, 24}, button(), big(), caption("<"));
    StarCopy = createControl<XbpPushButton>(area, {168, 8}, {104, 32}, button(), caption("Copy"));
    Static3 = createControl<XbpStatic>(area, {8, 232}, {80, 24}, label("File Filter", 6));
}

}  // namespace zy
