/*
 * Builds the relation editor's fixed layout: the field list on the left, the link expression above
 * the options on the right, and the buttons along the bottom. Positions count from the bottom left
 * corner of the enclosing part, so a larger y is higher up.
 */
#include "app/tableeditor/tools/relation_editor_layout.h"

#include "app/forms/controls.h"

namespace zy::tools {

using namespace xpp;
using namespace kit;

namespace {

void Wrapping(XbpMle& m) {
    m.wordWrap = true;
}

}  // namespace

void RelationEditor_Layout::createLayout() {
    const auto da = drawingArea();
    oFieldGroup = GroupBox(da, {8, 8}, {230, 382}, "Fields");
    oFieldList = adopted(Entry<XbpListBox>(oFieldGroup, {12, 12}, {206, 348}, Name("Fields"), TabStop));
    oLinkGroup = GroupBox(da, {246, 256}, {322, 134}, "Link Expression");
    oExpression = adopted(Entry<XbpMle>(oLinkGroup, {12, 12}, {298, 100}, Name("Link Expression"), TabStop,
                                        Wrapping, NoTabCharacter));
    oOptionsGroup = GroupBox(da, {246, 52}, {322, 196}, "Options");
    Label(oOptionsGroup, {12, 150}, {120, 20}, "Table", kLeftText);
    // The height includes the dropped-down list: 4 + 146 reaches 150, where the label starts, so
    // the box's area spans the tag controls below.
    oTables = adopted(ComboBox(oOptionsGroup, {12, 4}, {298, 146}, COMBO_DROPDOWN, Name("Table")));
    Label(oOptionsGroup, {12, 96}, {120, 20}, "Tag", kLeftText);
    oTags = adopted(ComboBox(oOptionsGroup, {12, 4}, {200, 92}, COMBO_DROPDOWN, Name("Tag")));
    oSelective = adopted(CheckBox(oOptionsGroup, {12, 34}, {120, 24}, "Selective", Name("Selective")));
    const std::string action = lAdd ? "Create" : "Modify";
    oPBCreate = Button(da, {368, 10}, {96, 24}, action, ButtonColours(), Name(action));
    oPBCancel = Button(da, {472, 10}, {96, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

}  // namespace zy::tools
