/*
 * Builds the open dialog's controls: engine list and mode buttons in two group boxes, with "Open"
 * and "Cancel" beneath. It sets only their starting state; the derived class fills the list and
 * attaches the handlers.
 */
#include "app/tableeditor/frame/open_dialog_layout.h"

#include <algorithm>

#include "app/common/string_length.h"
#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {

// The dialog is as wide as the file's name that titles it, and never narrower than its controls.
int WidthFor(const std::string& cFileName) {
    // A name measuring 420 gives 420; one measuring 180, or one that cannot be measured, gives
    // 300.
    return int(std::max<long>(300, StringLength(cFileName).value_or(0)));
}

}  // namespace

OpenDialog_Layout::OpenDialog_Layout(const std::string& cFileName, const OpenChoice& start)
    : ModalDialog(kSpec, cFileName, Size{WidthFor(cFileName), kSpec.size.height}), start_(start) {}

void OpenDialog_Layout::createLayout() {
    const auto da = drawingArea();
    const auto engineGroup = GroupBox(da, {12, 48}, {132, 128}, "Select DBE");
    Engine = adopted(ComboBox(engineGroup, {12, 12}, {108, 96}, COMBO_DROPDOWNLIST, Name("Engine")));
    const auto modeGroup = GroupBox(da, {150, 48}, {132, 128}, "Options");
    // y counts up from the bottom, so "Shared" at 83 stands above "Exclusive" at 53. Both start
    // from lExclusive, so exactly one of these two is set.
    Shared =
        adopted(RadioButton(modeGroup, {12, 83}, {108, 24}, "Shared", !start_.lExclusive, Name("Shared")));
    Exclusive = adopted(
        RadioButton(modeGroup, {12, 53}, {108, 24}, "Exclusive", start_.lExclusive, Name("Exclusive")));
    ReadOnly = adopted(
        RadioButton(modeGroup, {12, 23}, {108, 24}, "Read Only", start_.lReadOnly, Name("Read Only")));
    OpenButton = Button(da, {12, 12}, {60, 24}, "Open", ButtonColours(), Name("Open"));
    CancelButton = Button(da, {84, 12}, {60, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

}  // namespace zy
