/*
 * Builds the project window's controls at fixed positions and ties the entry fields, boxes and
 * include lines to the project table. Small helpers in createLayout fix what controls of one kind
 * share, and the calls below them supply position, field name and length. A control made with
 * addField gets a data link; one made with Label, Button or Entry gets none here.
 */
#include "app/project/catalogue/project_wnd_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {

void Dropdown(XbpComboBox& c) {
    c.type = COMBO_DROPDOWN;
    c.tabStop = true;
}

}  // namespace

void Project_Wnd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    // PROJECT is passed to each link as it is made, so the alias must be set before createLayout
    // runs.
    const auto link = [this](const char* field, LinkForm form) {
        return MakeCatalogueLink(PROJECT, field, form);
    };
    // `length` limits the characters, `width` the visible part: LINKER takes 75 characters in a
    // field 284 wide.
    const auto text = [&](Point pos, int width, const char* field, int length) {
        return addField<XbpSle>(pos, {width, 24}, link(field, LinkForm::Trimmed), EntryColours(),
                                Length(length));
    };
    const auto box = [&](Point pos, int width, const char* caption, const char* field) {
        return addField<XbpCheckBox>(pos, {width, 24}, link(field, LinkForm::Unchanged), Caption(caption),
                                     TabStop);
    };
    const auto find = [&](Point pos) {
        return Button(area, pos, {22, 24}, "...", NoTabStop, ButtonColours());
    };

    // y counts from the bottom edge and rows are 28 apart: Project at 436, Desc at 408, Start Date
    // at 380.
    Static1 = Label(area, {4, 436}, {76, 24}, "Project");
    Static2 = Label(area, {4, 408}, {76, 24}, "Desc:");
    Static3 = Label(area, {4, 380}, {76, 24}, "Start Date:");
    Static4 = Label(area, {4, 352}, {76, 24}, "Linker:");
    Static5 = Label(area, {4, 296}, {76, 24}, "Comp Flags:");
    Static6 = Label(area, {4, 184}, {76, 24}, "Work Dir:");
    Static7 = Label(area, {160, 380}, {76, 24}, "Programmer:");
    Static9 = Label(area, {8, 132}, {390, 20}, "Includes", STATIC_TEXT_CENTER | STATIC_TEXT_BOTTOM);
    // Linker ends at 84 + 284 = 368; the button follows after a gap of 4 and ends at 394, level
    // with Desc.
    LinkerFind = find({372, 352});
    WorkdirFind = find({258, 184});
    Name = text({84, 436}, 150, "NAME", 20);
    Desc = text({84, 408}, 310, "DESC", 100);
    Startdate = addField<XbpSle>({84, 380}, {72, 24}, link("STARTDATE", LinkForm::DateText), EntryColours(),
                                 Length(DateTextLength()));
    Programmer = text({240, 380}, 154, "PROGRAMMER", 25);
    Linker = text({84, 352}, 284, "LINKER", 75);
    Linkflags = text({84, 324}, 310, "LINKFLAGS", 50);
    Compflags = text({84, 296}, 310, "COMPFLAGS", 50);
    Makegui = box({20, 268}, 110, "Make GUI", "MAKEGUI");
    Usetools1 = box({140, 268}, 120, "XbTools LIB 1", "USETOOLS1");
    Usetools2 = box({270, 268}, 120, "XbTools Lib2", "USETOOLS2");
    Usetoolsb = box({20, 240}, 110, "XbTools NetBIOS", "USETOOLSB");
    Usetoolsn = box({140, 240}, 120, "XbpTools Novell", "USETOOLSN");
    Static8 = Label(area, {4, 324}, {76, 24}, "Linkflags:");
    Static10 = Label(area, {284, 184}, {26, 24}, "DBE");
    Impprgflag = box({20, 212}, 250, "Treat FD Implimentation as PRG", "IMPPRGFLAG");
    Workdir = text({84, 184}, 170, "WORKDIR", 75);
    // The height of 60 includes the drop-down list. The top edge, 148 + 60 = 208, equals that of
    // the Work Dir row, 184 + 24, so the entry part lines up with it.
    DBELIST = Entry<XbpComboBox>(area, {314, 148}, {84, 60}, Dropdown);
    Def_includ = addField<XbpMle>({8, 48}, {390, 84}, link("DEF_INCLUD", LinkForm::Unchanged), EntryColours(),
                                  NoTabCharacter);
    Obj_dir = text({84, 156}, 170, "OBJ_DIR", 50);
    SaveButton = Button(area, {302, 6}, {96, 32}, "Save", ButtonColours());
    Static11 = Label(area, {4, 156}, {76, 24}, "OBJ Dir");
    ObjDirFind = find({258, 156});
}

}  // namespace zy
