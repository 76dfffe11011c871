#include "app/project/catalogue/version_wnd_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {
void NoHorizontalScrolling(XbpMle& m) {
    m.wordWrap = true;
}
}  // namespace

void Version_Wnd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    Static1 = Label(area, {8, 168}, {112, 24}, "Version Name:");
    Vername = Entry<XbpSle>(area, {124, 168}, {128, 24}, Length(15),
                            Link(MakeCatalogueLink(VER, "VERNAME", LinkForm::Trimmed)));
    Static2 = Label(area, {8, 136}, {112, 24}, "Version Directory:");
    Verdir = Entry<XbpSle>(area, {124, 136}, {300, 24}, Length(100),
                           Link(MakeCatalogueLink(VER, "VERDIR", LinkForm::Trimmed)));
    Save_Button = Button(area, {170, 6}, {96, 30}, "Save");
    Intruct = Entry<XbpMle>(area, {8, 42}, {416, 86}, NoHorizontalScrolling);
    editControls = {Vername, Verdir};
}

}  // namespace zy
