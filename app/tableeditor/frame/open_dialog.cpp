#include "app/tableeditor/frame/open_dialog.h"

#include <algorithm>
#include <memory>

#include "app/common/string_length.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "platform/gui/create_control.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The open dialog: it keeps the choice its controls change, and the file "Open" takes.
class OpenDialog : public XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    OpenChoice choice;
    std::string cFileName;
};

// Sets the editor's cFile and ends the dialog.
void Finish(const std::string& cFile) {
    if (auto s = editorState()) s->cFile = cFile;
    PostDialogQuit();
}

void TakeEngine(OpenDialog& d) {
    if (const auto engine = Find<XbpComboBox>(d, "Engine")) d.choice.cEngine = engine->sle()->editBuffer();
}

void DropDownList(XbpComboBox& c) {
    c.type = COMBO_DROPDOWNLIST;
    c.tabStop = true;
}

}  // namespace

void RunOpenDialog(const XbpWindowRef& oDlg, const std::string& cFileName, OpenChoice& choice) {
    if (auto s = editorState()) s->cFile.clear();  // the close box and Esc skip the file
    const int width = int(std::max<long>(300, StringLength(cFileName).value_or(0)));
    ModalFrame frame({.size = {width, 203}, .title = cFileName, .taskList = false, .owner = oDlg},
                     ModalFrame::Of<OpenDialog>());
    auto& dlg = frame.dialogAs<OpenDialog>();
    dlg.choice = choice;
    dlg.cFileName = cFileName;
    const auto da = frame.drawingArea();
    const auto engineGroup = GroupBox(da, {12, 48}, {132, 128}, "Select DBE");
    auto engine = frame.adopted(createControl<XbpComboBox>(engineGroup, {12, 12}, {108, 96}, EntryColours(),
                                                           PresParams{{PP_COMBO_LOOK, 0}}, Name("Engine"),
                                                           DropDownList));
    for (const auto& name : VisibleEngines()) engine->addItem(name);
    engine->sle()->setData(choice.cEngine);
    on(engine, &XbpComboBox::itemSelected, TakeEngine);

    const auto modeGroup = GroupBox(da, {150, 48}, {132, 128}, "Options");
    frame.adopt(Radio(
        modeGroup, {12, 83}, {108, 24}, "Shared", !choice.lExclusive,
        [](OpenDialog& d) {
            d.choice.lExclusive = false;
            d.choice.lReadOnly = false;
        },
        Name("Shared")));
    frame.adopt(Radio(
        modeGroup, {12, 53}, {108, 24}, "Exclusive", choice.lExclusive,
        [](OpenDialog& d) {
            d.choice.lExclusive = true;
            d.choice.lReadOnly = false;
        },
        Name("Exclusive")));
    frame.adopt(Radio(
        modeGroup, {12, 23}, {108, 24}, "Read Only", choice.lReadOnly,
        [](OpenDialog& d) { d.choice.lReadOnly = true; }, Name("Read Only")));

    ActionButton(
        da, {12, 12}, {60, 24}, "Open", [](OpenDialog& d) { Finish(d.cFileName); }, ButtonColours(),
        Name("Open"));
    ActionButton(
        da, {84, 12}, {60, 24}, "Cancel", [](XbpPushButton&) { Finish(""); }, ButtonColours(),
        Name("Cancel"));
    frame.run(engine);
    choice = dlg.choice;
}

}  // namespace zy
