#include "app/project/catalogue/external_object_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void External_Object_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    // The two lines hang from the top of the drawing area, whatever frame the window manager draws; the
    // buttons stand at its bottom.
    const int path = drawingArea()->currentSize().height - 36, comment = path - 32;
    Static1 = Label(area, {4, path}, {104, 24}, "Object FIle Path:");
    Objname = addField<XbpSle>({112, path}, {192, 24}, MakeCatalogueLink(XOBJ, "OBJNAME", LinkForm::Trimmed),
                               EntryColours(), Length(65), TabStop);
    Static2 = Label(area, {4, comment}, {104, 24}, "Comment:");
    SelectObj = Button(area, {308, path}, {28, 24}, "...", ButtonColours(), NoTabStop);
    SaveButton = Button(area, {8, 4}, {96, 30}, "Save", ButtonColours());
    DeleteButton = Button(area, {240, 4}, {96, 30}, "Delete", ButtonColours());
    Comment =
        addField<XbpSle>({112, comment}, {224, 24}, MakeCatalogueLink(XOBJ, "COMMENT", LinkForm::Trimmed),
                         EntryColours(), Length(100), TabStop);
}

}  // namespace zy
