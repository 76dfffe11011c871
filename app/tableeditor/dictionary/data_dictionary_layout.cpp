/*
 * Builds the main window as a group box with two list boxes side by side and a row of five buttons
 * below it, y counting up from the bottom edge. The controls are only created and kept in the
 * members here; no handler is attached.
 */
#include "app/tableeditor/dictionary/data_dictionary_layout.h"

#include "app/forms/controls.h"

namespace zy::dict {

using namespace kit;

namespace {

// Set-up step handed to Entry for Details alone, so Dictionaries keeps its default scroll bars.
void HeaderLines(xpp::XbpListBox& l) {
    l.horizScroll = true;
    l.vertScroll = false;
}

}  // namespace

void DataDictionary_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {8, 40}, {520, 192}, "Data Dictionaries");
    Dictionaries =
        adopted(Entry<xpp::XbpListBox>(Group, {12, 12}, {156, 156}, Name("Dictionaries"), TabStop));
    Details =
        adopted(Entry<xpp::XbpListBox>(Group, {180, 12}, {324, 156}, Name("Details"), TabStop, HeaderLines));
    const xpp::Size button{72, 24};
    NewButton = Button(da, {8, 8}, button, "New", ButtonColours(), Name("New"));
    EditButton = Button(da, {88, 8}, button, "Edit", ButtonColours(), Name("Edit"));
    DeleteButton = Button(da, {168, 8}, button, "Delete", ButtonColours(), Name("Delete"));
    ApplyButton = Button(da, {248, 8}, button, "Apply", ButtonColours(), Name("Apply"));
    CloseButton = Button(da, {328, 8}, button, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy::dict
