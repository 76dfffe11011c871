/*
 * Places the version window's six controls and links the two entry fields to VERNAME and VERDIR,
 * trimmed of blanks; the order of the calls is also the tab order.
 */
#include "app/project/catalogue/version_wnd_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {
void NoHorizontalScrolling(XbpMle& m) {
    // Lines wider than the control wrap instead of running past its edge.
    m.wordWrap = true;
}
}  // namespace

void Version_Wnd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    Static1 = Label(area, {8, 168}, {112, 24}, "Version Name:");
    Vername = addField<XbpSle>({124, 168}, {128, 24}, MakeCatalogueLink(VER, "VERNAME", LinkForm::Trimmed),
                               EntryColours(), Length(15));
    Static2 = Label(area, {8, 136}, {112, 24}, "Version Directory:");
    Verdir = addField<XbpSle>({124, 136}, {300, 24}, MakeCatalogueLink(VER, "VERDIR", LinkForm::Trimmed),
                              EntryColours(), Length(100));
    Save_Button = Button(area, {170, 6}, {96, 30}, "Save");
    // Made with Entry, not addField, so it gets no data link and is not among the saved fields.
    Intruct = Entry<XbpMle>(area, {8, 42}, {416, 86}, NoHorizontalScrolling);
}

}  // namespace zy
