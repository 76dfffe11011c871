#include "app/project/catalogue/external_library_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

void External_Library_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    // The two lines hang from the top of the drawing area, whatever frame the window manager draws; the
    // buttons stand at its bottom.
    const int path = drawingArea()->currentSize().height - 36, comment = path - 32;
    Static1 = Label(area, {4, path}, {88, 24}, "Library Path");
    Dllname = addField<XbpSle>({96, path}, {300, 24}, MakeCatalogueLink(XLIB, "DLLNAME", LinkForm::Trimmed),
                               EntryColours(), Length(65), TabStop);
    Static2 = Label(area, {4, comment}, {88, 24}, "Comment:");
    Comment =
        addField<XbpSle>({96, comment}, {332, 24}, MakeCatalogueLink(XLIB, "COMMENT", LinkForm::Trimmed),
                         EntryColours(), Length(100), TabStop);
    SelectLib = Button(area, {400, path}, {28, 24}, "...", NoTabStop);
    SaveButton = Button(area, {332, 6}, {96, 32}, "Save");
    DeleteButton = Button(area, {8, 6}, {96, 32}, "Delete");
}

}  // namespace zy
