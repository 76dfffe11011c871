/*
 * Builds the tool settings window as a grid: RowY turns a row number into a y position, and the
 * helpers in createLayout make the labels of both columns, the "..." buttons and the bound entry
 * fields. The right column uses rows 1 to 5, with the include lines and Save beneath it. Controls
 * are created by kind, so a label, its field and its button stay in line only if all three are
 * given the same row number.
 */
#include "app/project/catalogue/settings_layout.h"

#include "app/forms/controls.h"
#include "app/project/catalogue/catalogue_link.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {

constexpr int kRow = 28;
constexpr int kTop = 292;  // the Programmer row

// Higher rows lie lower in the window, as y counts from the bottom: row 0 is at 292, row 5 at 292
// - 5 * 28 = 152, row 9 at 40.
int RowY(int row) {
    return kTop - row * kRow;
}

}  // namespace

void Settings_Layout::createLayout() {
    const XbpPartRef area = drawingArea();
    const auto left = [&](int row, const char* caption) {
        return Label(area, {4, RowY(row)}, {92, 24}, caption);
    };
    const auto right = [&](int row, const char* caption) {
        return Label(area, {326, RowY(row)}, {100, 24}, caption);
    };
    const auto find = [&](Point pos) {
        return Button(area, pos, {22, 24}, "...", NoTabStop, ButtonColours());
    };
    // `length` limits the characters, `width` the visible part: COMPILER takes 75 characters in a
    // field 196 wide.
    const auto field = [&](Point pos, int width, const char* name, int length) {
        return addField<XbpSle>(pos, {width, 24}, MakeCatalogueLink(SETTINGS, name, LinkForm::Trimmed),
                                EntryColours(), Length(length));
    };

    Static1 = Label(area, {326, 128}, {290, 20}, "Default Includes", STATIC_TEXT_CENTER | STATIC_TEXT_BOTTOM);
    // The labels are not created in row order; the row number alone decides their height in the
    // window.
    Static2 = left(9, "Profiler:");
    Static3 = left(8, "Resource Comp:");
    Static4 = right(5, "Other2:");
    Static5 = right(4, "Other1:");
    Static6 = right(3, "Graphic Program:");
    Static7 = right(2, "Help Program:");
    Static8 = left(0, "Programmer:");
    Static9 = right(1, "DBU:");
    staticObjDir = left(5, "OBJ-DIR:");
    Static10 = left(1, "Compiler:");
    Static11 = left(2, "Compiler flags:");
    Static12 = left(3, "Linker:");
    Static13 = left(4, "Linker Flags:");
    Static14 = left(6, "Editor:");
    Static15 = left(7, "Formdesign:");

    // The left fields start at 100 and are 196 wide, so with a gap of 4 the buttons start at 300.
    // They end at 322, 4 short of the right labels.
    CompilerFind = find({300, RowY(1)});
    LinkerFind = find({300, RowY(3)});
    OBJDirFind = find({300, RowY(5)});
    EditorFind = find({300, RowY(6)});
    FormFind = find({300, RowY(7)});
    RescompFind = find({300, RowY(8)});
    ProfilerFind = find({300, RowY(9)});
    // The same sum for the right column: 430 + 162 + 4 = 596.
    DBUFind = find({596, RowY(1)});
    HelpFind = find({596, RowY(2)});
    GraphFind = find({596, RowY(3)});
    Other1Find = find({596, RowY(4)});
    Other2Find = find({596, RowY(5)});

    Programmer = field({100, RowY(0)}, 150, "PROGRAMMER", 25);
    Compiler = field({100, RowY(1)}, 196, "COMPILER", 75);
    Def_cflags = field({100, RowY(2)}, 196, "DEF_CFLAGS", 50);
    Linker = field({100, RowY(3)}, 196, "LINKER", 75);
    Def_lflags = field({100, RowY(4)}, 196, "DEF_LFLAGS", 50);
    sleObjDir = field({100, RowY(5)}, 196, "OBJ_DIR", 75);
    Editor = field({100, RowY(6)}, 196, "EDITOR", 75);
    Formdesign = field({100, RowY(7)}, 196, "FORMDESIGN", 75);
    Rescomp = field({100, RowY(8)}, 196, "RESCOMP", 75);
    Profiler = field({100, RowY(9)}, 196, "PROFILER", 75);
    Dbuprog = field({430, RowY(1)}, 162, "DBUPROG", 75);
    Helpprog = field({430, RowY(2)}, 162, "HELPPROG", 75);
    Graphprog = field({430, RowY(3)}, 162, "GRAPHPROG", 75);
    Other1 = field({430, RowY(4)}, 162, "OTHER1", 75);
    Other2 = field({430, RowY(5)}, 162, "OTHER2", 75);
    // The top edge, 44 + 84 = 128, meets the heading Static1, which ends at 148, 4 below row 5.
    Def_includ =
        addField<XbpMle>({326, 44}, {290, 84}, MakeCatalogueLink(SETTINGS, "DEF_INCLUD", LinkForm::Unchanged),
                         EntryColours(), NoTabCharacter);
    SaveButton = Button(area, {520, 6}, {96, 32}, "Save", ButtonColours());
}

}  // namespace zy
