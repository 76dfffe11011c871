/*
 * Lays out the form and ties its entry field to the shared name through a block that both reads
 * and writes it.
 */
#include "app/tableeditor/dictionary/new_file_form_layout.h"

#include <span>

#include "app/forms/controls.h"
#include "app/getfields/get_options.h"

namespace zy::dict {

using namespace xpp;
using namespace kit;

namespace {

xpp::Value link(const NewFileValuesRef& values) {
    // The block holds its own copy of the shared pointer, which keeps the values alive as long as
    // it exists; called without an argument, it only reads.
    return xpp::makeBlock([values](std::span<const xpp::Value> a) {
        if (!a.empty()) values->cFileName = a[0];
        return values->cFileName;
    });
}

}  // namespace

void NewFile_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {8, 44}, {452, 64}, "New File");
    Label(Group, {12, 12}, {70, 24}, "Filename", kLeftText);
    // The picture turns typed letters to upper case.
    Filename = adopted(Entry<XbpGet>(Group, {88, 12}, {140, 24}, Link(link(values)), Picture("@!"),
                                     Length(kFileNameWidth), TabStop, Name("Filename")));
    SaveButton = Button(da, {260, 8}, {96, 24}, "Save", ButtonColours(), Name("Save"));
    CancelButton = Button(da, {364, 8}, {96, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

}  // namespace zy::dict
