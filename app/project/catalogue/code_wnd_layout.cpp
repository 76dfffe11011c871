#include "app/project/catalogue/code_wnd_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {
void TabPassesOn(XbpMle& m) {
    m.ignoreTab = true;
}
}  // namespace

void Code_Wnd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    const auto link = [this](const char* field, LinkForm form) {
        return Link(MakeCatalogueLink(CODE, field, form));
    };
    Static1 = Label(area, {4, 288}, {72, 24}, "Startdate:");
    Static2 = Label(area, {156, 288}, {68, 24}, "Lastdate:");
    Static3 = Label(area, {4, 256}, {72, 24}, "Filename:");
    Static4 = Label(area, {4, 224}, {72, 24}, "Programmer:");
    Static5 = Label(area, {4, 192}, {72, 24}, "Desc:");
    Static6 = Label(area, {8, 164}, {300, 20}, "Includes", STATIC_TEXT_CENTER | STATIC_TEXT_BOTTOM);
    Startdate = Entry<XbpSle>(area, {80, 288}, {72, 24}, Length(DateTextLength()),
                              link("STARTDATE", LinkForm::DateText));
    Lastdate = Entry<XbpSle>(area, {228, 288}, {72, 24}, Length(DateTextLength()),
                             link("LASTDATE", LinkForm::DateText));
    Filename = Entry<XbpSle>(area, {80, 256}, {160, 24}, Length(25), link("FILENAME", LinkForm::Trimmed));
    Ismain = CheckBox(area, {248, 256}, {64, 24}, "Ismain", link("ISMAIN", LinkForm::Unchanged));
    Programmer = Entry<XbpSle>(area, {80, 224}, {160, 24}, Length(25), link("PROGRAMMER", LinkForm::Trimmed));
    Desc = Entry<XbpSle>(area, {80, 192}, {228, 24}, Length(150), link("DESC", LinkForm::Trimmed));
    Includes = Entry<XbpMle>(area, {8, 48}, {300, 116}, TabPassesOn, link("INCLUDES", LinkForm::Unchanged));
    SaveButton = Button(area, {212, 6}, {96, 32}, "Save", Clip);
    editControls = {Startdate, Lastdate, Filename, Ismain, Programmer, Desc, Includes};
}

}  // namespace zy
