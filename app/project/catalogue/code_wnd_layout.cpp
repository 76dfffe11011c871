/*
 * Builds the controls of the program window and ties each entry field to a table field through a
 * link. Captions and the button are placed straight on the drawing area, while the entry fields go
 * through addField, which also takes the link.
 */
#include "app/project/catalogue/code_wnd_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void Code_Wnd_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    // Shared by the fields below, so that they all use the window's own CODE as alias; only the
    // field name and the form differ.
    const auto link = [this](const char* field, LinkForm form) {
        return MakeCatalogueLink(CODE, field, form);
    };
    Static1 = Label(area, {4, 288}, {72, 24}, "Startdate:");
    Static2 = Label(area, {156, 288}, {68, 24}, "Lastdate:");
    Static3 = Label(area, {4, 256}, {72, 24}, "Filename:");
    Static4 = Label(area, {4, 224}, {72, 24}, "Programmer:");
    Static5 = Label(area, {4, 192}, {72, 24}, "Desc:");
    Static6 = Label(area, {8, 164}, {300, 20}, "Includes", STATIC_TEXT_CENTER | STATIC_TEXT_BOTTOM);
    // The date is edited as text, so its length limit comes from DateTextLength() and not from a
    // fixed number.
    Startdate = addField<XbpSle>({80, 288}, {72, 24}, link("STARTDATE", LinkForm::DateText), EntryColours(),
                                 Length(DateTextLength()));
    Lastdate = addField<XbpSle>({228, 288}, {72, 24}, link("LASTDATE", LinkForm::DateText), EntryColours(),
                                Length(DateTextLength()));
    Filename = addField<XbpSle>({80, 256}, {160, 24}, link("FILENAME", LinkForm::Trimmed), EntryColours(),
                                Length(25));
    Ismain = addField<XbpCheckBox>({248, 256}, {64, 24}, link("ISMAIN", LinkForm::Unchanged),
                                   Caption("Ismain"), TabStop);
    Programmer = addField<XbpSle>({80, 224}, {160, 24}, link("PROGRAMMER", LinkForm::Trimmed), EntryColours(),
                                  Length(25));
    Desc =
        addField<XbpSle>({80, 192}, {228, 24}, link("DESC", LinkForm::Trimmed), EntryColours(), Length(150));
    // The box reaches up to 48 + 116 = 164, where the "Includes" heading starts; move or resize
    // the two together.
    Includes = addField<XbpMle>({8, 48}, {300, 116}, link("INCLUDES", LinkForm::Unchanged), EntryColours(),
                                NoTabCharacter);
    SaveButton = Button(area, {212, 6}, {96, 32}, "Save", Clip);
}

}  // namespace zy
