#include "app/tableeditor/tools/choose_engine_layout.h"

#include <algorithm>

#include "app/common/string_length.h"
#include "app/forms/controls.h"

namespace zy {

using namespace xpp;
using namespace kit;

namespace {

// The window is as wide as its title (the file's path) needs.
int EngineDialogWidth(const std::string& cImportFile) {
    return int(std::max<long>(300, StringLength(cImportFile).value_or(0)));
}

}  // namespace

ChooseEngine_Layout::ChooseEngine_Layout(const std::string& cImportFile)
    : ModalDialog(kSpec, cImportFile, Size{EngineDialogWidth(cImportFile), kSpec.size.height}) {}

void ChooseEngine_Layout::createLayout() {
    const auto da = drawingArea();
    // The group and its buttons stand centred, whatever the window's width.
    const int left = std::max(12, (da->currentSize().width - 132) / 2);
    Group = GroupBox(da, {left, 48}, {132, 128}, "Select DBE");
    Engine = adopted(ComboBox(Group, {12, 12}, {108, 96}, COMBO_DROPDOWNLIST, Name("Engine")));
    OpenButton = Button(da, {left, 12}, {60, 24}, "Open", ButtonColours(), Name("Open"));
    CancelButton = Button(da, {left + 72, 12}, {60, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

}  // namespace zy
