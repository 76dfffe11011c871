/*
 * Lays out the DLL window: two entry fields at the top, two list boxes with the move buttons
 * between them, and the action buttons below. Only the entry fields are linked to the table; the
 * lists are created without data.
 */
#include "app/project/catalogue/dll_def_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void DLL_Def_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    const int heading = STATIC_TEXT_CENTER | STATIC_TEXT_BOTTOM;
    Static1 = Label(area, {4, 292}, {72, 24}, "Dll Name:");
    Dllname = addField<XbpSle>({80, 292}, {136, 24}, MakeCatalogueLink(DLLS, "DLLNAME", LinkForm::Trimmed),
                               EntryColours(), Length(100), TabStop);
    Static2 = Label(area, {4, 260}, {72, 24}, "Comment:");
    Comment = addField<XbpSle>({80, 260}, {324, 24}, MakeCatalogueLink(DLLS, "COMMENT", LinkForm::Trimmed),
                               EntryColours(), Length(100), TabStop);
    Static3 = Label(area, {8, 232}, {172, 20}, "All Programs", heading);
    Static4 = Label(area, {232, 232}, {172, 20}, "Programs For DLL", heading);
    // Made with Entry and not addField, as the lists have no field link.
    AllProg = Entry<XbpListBox>(area, {8, 48}, {172, 184}, TabStop, Extended);
    DllPrograms = Entry<XbpListBox>(area, {232, 48}, {172, 184}, TabStop, Extended);
    // The left list ends at 8 + 172 = 180 and the right one starts at 232, so a button 36 wide at
    // 188 leaves 8 on either side.
    ToDll = Button(area, {188, 156}, {36, 32}, ">", BigFont());
    FromDll = Button(area, {188, 108}, {36, 32}, "<", BigFont());
    SaveButton = Button(area, {308, 6}, {96, 32}, "Save");
    DelButton = Button(area, {8, 6}, {96, 32}, "Delete");
}

}  // namespace zy
