#include "app/filetools/delete_wnd_layout.h"

#include "app/filetools/copy_wnd_layout.h"
#include "app/filetools/tool_controls.h"
#include "app/forms/arial_font.h"
#include "platform/gui/create_control.h"

namespace zy {

using namespace xpp;

Delete_WND_Layout::Delete_WND_Layout(XbpPartRef oParent, XbpPartRef oOwner, Point aPos, Size aSize,
                                     PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    taskList = true;
    title = "Delete_WND";
    EdControls.emplace();
}

void Delete_WND_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    using namespace tool_controls;
    Static1 = createControl<XbpStatic>(area, {56, 280}, {96, 24}, label("Source Dir", 5));
    SourceDir = createControl<XbpSle>(area, {8, 256}, {192, 24}, field(), pathLength);
    FileFilter = createControl<XbpSle>(area, {96, 232}, {80, 24}, field(), noTabStop);
    ListBox1 = createControl<XbpListBox>(area, {8, 48}, {192, 176}, field(), extended);
    ListBox2 = createControl<XbpListBox>(area, {240, 48}, {192, 176}, field(), extended);
    Static2 = createControl<XbpStatic>(area, {280, 248}, {96, 24}, label("Files to Delete", 5));
    SourceFind = createControl<XbpPushButton>(area, {200, 256}, {24, 24}, button(), caption("..."));
    CopyButton = createControl<XbpPushButton>(area, {208, 176}, {24, 24}, button(), big(), caption(">"));
    UnCopyButton = createControl<XbpPushButton>(area, {208, 136}, {24, 24}, button(), big(), caption("<"));
    StarDel = createControl<XbpPushButton>(area, {168, 8}, {104, 32}, button(), caption("Delete"));
    Static3 = createControl<XbpStatic>(area, {16, 232}, {80, 24}, label("File FIlter", 6));
}

}  // namespace zy
