/*
 * Builds the files window: three columns for files, structure and indexes, with a directory line
 * at the foot. The structure browse reaches its table only through code blocks, each of which
 * makes Structure current for its own run, so the browse works whichever area the window's other
 * actions have selected. The browse gets its navigation first, then its columns, and is shown
 * last. The Structure scope, set elsewhere, decides which rows it moves over.
 */
#include "app/tableeditor/dictionary/dictionary_files_layout.h"

#include <algorithm>
#include <span>

#include "app/common/field_link.h"
#include "app/common/filter_guard.h"
#include "app/forms/controls.h"
#include "app/getfields/xbp_get_column.h"
#include "app/tableeditor/browse/edit_browse.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "platform/dbe/dbe.h"

namespace zy::dict {

namespace {

using namespace kit;

// A navigation block of the structure browse: `fn` runs with Structure current, the area before it current
// again afterwards.
xpp::Value StructureBlock(xpp::Value (*fn)(std::span<const xpp::Value>)) {
    // `fn` is a plain function pointer copied into the block, so the block stays valid after this
    // returns; only lambdas without captures can be passed.
    return xpp::makeBlock([fn](std::span<const xpp::Value> a) {
        xpp::Value result;
        InDictArea("Structure", [&] { result = fn(a); });
        return result;
    });
}

// The browse's navigation over the Structure rows in view; it shows once its columns are added.
void OnStructureRows(xpp::XbpBrowse& browse) {
    browse.visible = false;
    browse.softTrack = false;
    // Each move stops at a record where a filter on the rows fails and removes it (FilterGuarded).
    browse.skipBlock = StructureBlock([](std::span<const xpp::Value> a) {
        // Without a numeric argument the move is one row forward. dbSkipper returns the rows
        // really moved, which the browse needs to find the ends: asked for 10 with 3 left, it
        // gives 3.
        const long n = a.empty() || !a[0].isNumber() ? 1 : long(a[0].num());
        return FilterGuarded(xpp::Value(0.0), [n] { return xpp::Value(double(xpp::dbSkipper(n))); });
    });
    browse.goTopBlock = StructureBlock([](std::span<const xpp::Value>) {
        return FilterGuarded({}, [] {
            xpp::dbGoTop();
            return xpp::Value();
        });
    });
    browse.goBottomBlock = StructureBlock([](std::span<const xpp::Value>) {
        return FilterGuarded({}, [] {
            xpp::dbGoBottom();
            return xpp::Value();
        });
    });
    // The record number identifies the row itself, while posBlock below tells how far down the
    // table it lies.
    browse.phyPosBlock =
        StructureBlock([](std::span<const xpp::Value>) { return xpp::Value(double(xpp::recNo())); });
    // Positions run on the scale given by firstPosBlock and lastPosBlock, 0 to 100. goPosBlock
    // takes such a number back, so 50 goes to about the middle of the rows.
    browse.posBlock =
        StructureBlock([](std::span<const xpp::Value>) { return xpp::Value(xpp::dbPosition()); });
    browse.goPosBlock = StructureBlock([](std::span<const xpp::Value> a) {
        // An argument that is no number leaves the row where it is.
        if (a.empty() || !a[0].isNumber()) return xpp::Value();
        const double n = a[0].num();
        return FilterGuarded({}, [n] {
            xpp::dbGoPosition(n);
            return xpp::Value();
        });
    });
    browse.atEndBlock = StructureBlock([](std::span<const xpp::Value>) { return xpp::Value(xpp::eof()); });
    // The two limits are constants and read no table, so they need no change of area.
    browse.firstPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(0.0); });
    browse.lastPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(100.0); });
}

// One browse column; `field` carries its alias, so the link names the Structure area itself.
struct ColumnSpec {
    const char* heading;
    const char* field;
    int bufferLength;
    const char* picture;
    int width;  // pixels: the four columns share the browse's width
};
// The widths add up to 98 + 80 + 56 + 64 = 298 of the browse's 312 pixels; a wider column has to
// take its room from another. The picture "@!" turns input into capitals, and "9999" takes as many
// digits as its buffer length of 4.
constexpr ColumnSpec kColumns[] = {{"FIELD NAME     ", "Structure->FIELD_NAME", 10, "@!", 98},
                                   {"FIELD TYPE", "Structure->FIELD_TYPE", 1, "@!", 80},
                                   {"LENGTH", "Structure->FIELD_LEN", 4, "9999", 56},
                                   {"DECIMAL", "Structure->FIELD_DEC", 4, "9999", 64}};

// The four editable columns of the field rows.
void AddStructureColumns(const std::shared_ptr<xpp::XbpBrowse>& browse) {
    for (const auto& spec : kColumns) {
        xpp::PresParams pp = FieldColumnPresParams(spec.heading);
        // The width is added to the column's own copy of the parameters, so each column gets a
        // different one.
        pp.push_back({xpp::PP_COL_DA_COLWIDTH, spec.width});
        auto col = std::make_shared<XbpGetColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{}, pp);
        col->dataLink = EditBlock(spec.field);
        col->bufferLength = spec.bufferLength;
        col->picture = std::string(spec.picture);
        browse->addColumn(col);
    }
}

}  // namespace

void DictFiles_Layout::createLayout() {
    const auto da = drawingArea();
    // The group box (688 wide) stands centred across the drawing area, whatever frame the window manager
    // draws; the Close button below it at its right end.
    const int left = std::max(8, (da->currentSize().width - 688) / 2);
    const xpp::Size button{42, 24};
    // In a drawing area 720 wide `left` is 16; at 700 the halved rest would be 6, and the minimum
    // of 8 holds.
    Group = GroupBox(da, {left, 40}, {688, 360}, "File Details");

    // Each column is laid from the bottom up: buttons from 36 to 60, the list from 66 to 306, the
    // label at 310. Buttons 42 wide stand 46 apart, which leaves a gap of 4.
    Label(Group, {8, 310}, {80, 24}, "Files", kLeftText);
    Files = adopted(Entry<xpp::XbpListBox>(Group, {8, 66}, {144, 240}, Name("Files"), TabStop));
    ScanButton = Button(Group, {8, 36}, button, "Scan", ButtonColours(), Name("Scan"));
    // The captions repeat from column to column, so the names carry the column to stay distinct.
    FileInsertButton = Button(Group, {54, 36}, button, "Insert", ButtonColours(), Name("File Insert"));
    FileDeleteButton = Button(Group, {100, 36}, button, "Delete", ButtonColours(), Name("File Delete"));

    Label(Group, {160, 310}, {80, 24}, "Structure", kLeftText);
    Structure = adopted(Browse(Group, {160, 66}, {312, 240}, BrowsePresParams(), NoHScroll, Name("Structure"),
                               OnStructureRows));
    AddStructureColumns(Structure);
    // OnStructureRows left the browse hidden; it is shown only now that its columns are in place.
    Structure->show();
    FieldInsertButton = Button(Group, {160, 36}, button, "Insert", ButtonColours(), Name("Field Insert"));
    FieldDeleteButton = Button(Group, {206, 36}, button, "Delete", ButtonColours(), Name("Field Delete"));

    Label(Group, {480, 310}, {80, 24}, "Indexes", kLeftText);
    Indexes = Entry<xpp::XbpListBox>(Group, {480, 66}, {200, 240}, Name("Indexes"), TabStop);
    IndexInsertButton = Button(Group, {480, 36}, button, "Insert", ButtonColours(), Name("Index Insert"));
    IndexDeleteButton = Button(Group, {526, 36}, button, "Delete", ButtonColours(), Name("Index Delete"));
    IndexEditButton = Button(Group, {572, 36}, button, "Edit", ButtonColours(), Name("Index Edit"));

    RecessedBox(Group, {8, 6}, {672, 24});
    // The label lies one pixel inside the recessed box on every side, so the box's edge stays
    // visible.
    DirectoryLine = Label(Group, {9, 7}, {670, 22}, directory_, kLeftText, Name("Directory"));
    // The right edges line up: with `left` at 16 the button runs from 608 to 704, where the group
    // box ends too.
    CloseButton = Button(da, {left + 688 - 96, 8}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy::dict
