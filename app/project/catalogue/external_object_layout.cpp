#include "app/project/catalogue/external_object_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void External_Object_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    Static1 = Label(area, {4, 72}, {104, 24}, "Object FIle Path:");
    Objname = addField<XbpSle>({112, 72}, {192, 24}, MakeCatalogueLink(XOBJ, "OBJNAME", LinkForm::Trimmed),
                               EntryColours(), Length(65), TabStop);
    Static2 = Label(area, {4, 40}, {104, 24}, "Comment:");
    SelectObj = Button(area, {308, 72}, {28, 24}, "...", ButtonColours(), NoTabStop);
    SaveButton = Button(area, {8, 4}, {96, 30}, "Save", ButtonColours());
    DeleteButton = Button(area, {240, 4}, {96, 30}, "Delete", ButtonColours());
    Comment = addField<XbpSle>({112, 40}, {224, 24}, MakeCatalogueLink(XOBJ, "COMMENT", LinkForm::Trimmed),
                               EntryColours(), Length(100), TabStop);
}

}  // namespace zy
