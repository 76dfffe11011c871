#include "app/tableeditor/dictionary/dictionary_header_layout.h"

#include <algorithm>
#include <string>

#include "app/forms/controls.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/dbe/dbe.h"
#include "platform/value/text.h"

namespace zy::dict {

using namespace kit;

namespace {

// The data link of a header field: read, the field of the current Dictionary row without trailing blanks;
// written, the text assigned to that field.
xpp::Value HeaderLink(std::string field) {
    return xpp::makeBlock([field](std::span<const xpp::Value> a) -> xpp::Value {
        xpp::Value result;
        InDictArea("Dictionary", [&] {
            const int pos = xpp::fieldPos(field);
            if (!a.empty() && !a[0].isNil()) {
                xpp::fieldPut(pos, a[0]);
                result = a[0];
                return;
            }
            const xpp::Value v = xpp::fieldGet(pos);
            result = v.isString() ? xpp::Value(xpp::rtrim(v.str())) : v;
        });
        return result;
    });
}

}  // namespace

void DictHeader_Layout::createLayout() {
    const auto da = drawingArea();
    // The group box fills the drawing area above the button row, 8 pixels from its edges, whatever frame the
    // window manager draws; its lines hang from its top edge, below its caption.
    const xpp::Size client = da->currentSize();
    const xpp::Size inner{std::max(556, client.width - 16), std::max(236, client.height - 48)};
    const int line1 = inner.height - 60, line2 = line1 - 40, line3 = line2 - 40;
    const int right = inner.width - 12;  // the right end of the lines
    Group = GroupBox(da, {8, 40}, inner, "Details");
    Label(Group, {8, line1}, {60, 24}, "Id");
    Id = adopted(Entry<xpp::XbpSle>(Group, {72, line1}, {100, 24}, Length(10), TabStop, Name("Id"),
                                    Link(HeaderLink("ID"))));
    Label(Group, {180, line1}, {80, 24}, "Description");
    Description = adopted(Entry<xpp::XbpSle>(Group, {264, line1}, {right - 264, 24}, Length(40), TabStop,
                                             Name("Description"), Link(HeaderLink("DESCRIPTN"))));
    Label(Group, {8, line2}, {60, 24}, "Directory");
    Directory = adopted(Entry<xpp::XbpSle>(Group, {72, line2}, {right - 32 - 72, 24}, Length(kDirectoryWidth),
                                           TabStop, Name("Directory"), Link(HeaderLink("DIRECTORY"))));
    PickButton = Button(Group, {right - 24, line2}, {24, 24}, "...", ButtonColours(), Name("..."));
    Label(Group, {8, line3}, {60, 24}, "Dbe");
    // The box's rectangle holds its closed line (the third line) and the room for its list below it.
    Dbe = adopted(ComboBox(Group, {72, line3 - 80}, {140, 104}, xpp::COMBO_DROPDOWN, Name("Dbe")));
    // The box's line shows the choice and takes no typing; it is the DBE field.
    Dbe->sle()->setEditable(false);
    Dbe->sle()->dataLink = HeaderLink("DBE");
    const xpp::Size button{96, 24};
    const int close = 8 + inner.width - button.width;  // the row ends at the group box's right edge
    FilesButton = Button(da, {close - 208, 8}, button, "Edit Files", ButtonColours(), Name("Edit Files"));
    SaveButton = Button(da, {close - 104, 8}, button, "Save", ButtonColours(), Name("Save"));
    CloseButton = Button(da, {close, 8}, button, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy::dict
