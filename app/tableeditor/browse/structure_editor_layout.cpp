#include "app/tableeditor/browse/structure_editor_layout.h"

#include <string>

#include "app/forms/controls.h"
#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/browse/edit_browse.h"

namespace zy {

namespace {

using namespace kit;

struct ColumnSpec {
    const char* heading;
    int bufferLength;
    const char* picture;
    int width;  // pixels: the four columns share the browse's width, so none is cut
};
constexpr ColumnSpec kColumns[] = {{"FIELD NAME     ", 10, "@!", 90},
                                   {"FIELD TYPE", 1, "@!", 80},
                                   {"LENGTH", 4, "9999", 56},
                                   {"DECIMAL", 4, "9999", 64}};

// A column whose cells are edited in place; its data link is set by the dialog that holds the rows.
void AddStructureColumn(const ColumnSpec& spec, const std::shared_ptr<xpp::XbpBrowse>& browse) {
    xpp::PresParams pp = FieldColumnPresParams(spec.heading);
    pp.push_back({xpp::PP_COL_DA_COLWIDTH, spec.width});
    auto col = std::make_shared<XbpGetColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
    col->bufferLength = spec.bufferLength;
    col->picture = std::string(spec.picture);
    browse->addColumn(col);
}

// The thumb moves the rows when it is let go.
void NoSoftTrack(xpp::XbpBrowse& b) {
    b.softTrack = false;
}

}  // namespace

StructureEditor_Layout::StructureEditor_Layout(bool lNew)
    : ModalDialog(kSpec, lNew ? std::string(kSpec.title) : std::string(kModifyTitle)), isNew(lNew) {}

void StructureEditor_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {12, 48}, {336, 372}, "Structure Details");
    StruBrowse =
        Browse(Group, {12, 72}, {312, 274}, BrowsePresParams(), NoHScroll, NoSoftTrack, Name("Structure"));
    for (const auto& c : kColumns) AddStructureColumn(c, StruBrowse);
    BarFrame = RecessedBox(Group, {12, 42}, {312, 20}, Caption(std::string()));
    Append = Progress(Group, {12, 42}, {312, 20});
    Append->hide();
    InsertButton = Button(Group, {12, 12}, {96, 24}, "Insert", ButtonColours(), Name("Insert"));
    DeleteButton = Button(Group, {120, 12}, {96, 24}, "Delete", ButtonColours(), Name("Delete"));
    const std::string commit = isNew ? "Create" : "Modify";
    CommitButton = Button(Group, {228, 12}, {96, 24}, commit, ButtonColours(), Name(commit));
    CloseButton = Button(da, {252, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
