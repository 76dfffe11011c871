/*
 * Builds the form's controls, the field list and buttons at fixed places and the key and options
 * groups where places_ puts them. Positions count upward from the bottom, so the buttons at 8
 * stand at the foot. Controls are tabbed through in the order they are made, so moving a statement
 * here changes the tab order. Code that uses oCreate needs places with progress set.
 */
#include "app/tableeditor/tools/index_form_layout.h"

#include "app/forms/controls.h"
#include "app/tableeditor/tools/index_form_parts.h"

namespace zy::tools {

using namespace xpp;
using namespace kit;

void IndexForm_Layout::createLayout() {
    const auto da = drawingArea();
    const IndexFormPlaces& at = places_;
    const auto fields = GroupBox(da, {8, 8}, {230, 382}, "Fields");
    oFieldList = adopted(Entry<XbpListBox>(fields, {12, 12}, {206, 348}, Name("Fields"), TabStop));
    const auto keyGroup = GroupBox(da, at.keyGroup, at.keyGroupSize, "Index Key");
    oIndexKey = adopted(Entry<XbpMle>(keyGroup, {12, 12}, at.keySize, Name("Index Key"), TabStop,
                                      NoHorizontalScroll, NoTabCharacter));
    const auto options = GroupBox(da, at.optionsGroup, at.optionsSize, "Index Options");
    Label(options, {8, at.forRow}, {50, 24}, "For");
    oForCond = adopted(Entry<XbpSle>(options, {66, at.forRow}, {244, 24}, Name("For"), TabStop));
    // The flags side by side, "Unique" on the left; made (and so tabbed through) in the caller's order.
    const auto descending = [&] {
        oDescend =
            adopted(CheckBox(options, {176, at.flagsRow}, {130, 24}, "Descending", Name("Descending")));
    };
    const auto unique = [&] {
        oUnique = adopted(CheckBox(options, {66, at.flagsRow}, {100, 24}, "Unique", Name("Unique")));
    };
    if (at.descendingFirst) descending();
    unique();
    if (!at.descendingFirst) descending();
    Label(options, {8, at.tagRow}, {50, 24}, "Tag");
    oTagName = adopted(Entry<XbpSle>(options, {66, at.tagRow}, {160, 24}, Name("Tag"), TabStop));
    if (at.progress) {
        // The group spans 52 to 116: above the buttons, which end at 40, and below the options,
        // which start at 122 in the table editor's places.
        const auto progress = GroupBox(da, {246, 52}, {322, 64}, "");
        RecessedBox(progress, {12, 10}, {298, 26});
        // Same place and size as the recessed box, so the bar fills it.
        oCreate = Progress(progress, {12, 10}, {298, 26});
        oCreate->hide();
    }
    oPBCreate = Button(da, {246, 8}, {155, 32}, action_, ButtonColours(), Name(action_));
    oPBCancel = Button(da, {413, 8}, {155, 32}, "Cancel", ButtonColours(), Name("Cancel"));
}

}  // namespace zy::tools
