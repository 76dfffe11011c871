#include "app/tableeditor/frame/open_dialog.h"

#include <algorithm>
#include <memory>

#include "app/common/string_length.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

// The dialog is as wide as the file's name that titles it, and never narrower than its controls.
int WidthFor(const std::string& cFileName) {
    return int(std::max<long>(300, StringLength(cFileName).value_or(0)));
}

class OpenDialog_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"", {}, {300, 203}, WindowStyle::ModalUnlisted};
    // Titled `cFileName`; the mode buttons start as `start` has them.
    OpenDialog_Layout(const std::string& cFileName, const OpenChoice& start)
        : ModalDialog(kSpec, cFileName, Size{WidthFor(cFileName), kSpec.size.height}), start_(start) {}

  protected:
    void createLayout() override;
    std::shared_ptr<XbpComboBox> Engine;
    std::shared_ptr<XbpRadioButton> Shared;
    std::shared_ptr<XbpRadioButton> Exclusive;
    std::shared_ptr<XbpRadioButton> ReadOnly;
    std::shared_ptr<XbpPushButton> OpenButton;
    std::shared_ptr<XbpPushButton> CancelButton;

  private:
    OpenChoice start_;
};

void OpenDialog_Layout::createLayout() {
    const auto da = drawingArea();
    const auto engineGroup = GroupBox(da, {12, 48}, {132, 128}, "Select DBE");
    Engine = adopted(ComboBox(engineGroup, {12, 12}, {108, 96}, COMBO_DROPDOWNLIST, Name("Engine")));
    const auto modeGroup = GroupBox(da, {150, 48}, {132, 128}, "Options");
    Shared =
        adopted(RadioButton(modeGroup, {12, 83}, {108, 24}, "Shared", !start_.lExclusive, Name("Shared")));
    Exclusive = adopted(
        RadioButton(modeGroup, {12, 53}, {108, 24}, "Exclusive", start_.lExclusive, Name("Exclusive")));
    ReadOnly = adopted(
        RadioButton(modeGroup, {12, 23}, {108, 24}, "Read Only", start_.lReadOnly, Name("Read Only")));
    OpenButton = Button(da, {12, 12}, {60, 24}, "Open", ButtonColours(), Name("Open"));
    CancelButton = Button(da, {84, 12}, {60, 24}, "Cancel", ButtonColours(), Name("Cancel"));
}

// The open dialog: it keeps the choice its controls change, and the file "Open" takes.
class OpenDialog : public OpenDialog_Layout {
  public:
    OpenDialog(const std::string& cFileName, const OpenChoice& start)
        : OpenDialog_Layout(cFileName, start), choice(start), cFileName(cFileName) {}
    OpenChoice choice;

  protected:
    void createLayout() override;

  private:
    const std::string cFileName;
    void TakeEngine() { choice.cEngine = Engine->sle()->editBuffer(); }
    void TakeShared() { choice.lExclusive = choice.lReadOnly = false; }
    void TakeExclusive() {
        choice.lExclusive = true;
        choice.lReadOnly = false;
    }
    void TakeReadOnly() { choice.lReadOnly = true; }
};

// Sets the editor's cFile and ends the dialog.
void Finish(const std::string& cFile) {
    if (auto s = editorState()) s->cFile = cFile;
    PostDialogQuit();
}

void OpenDialog::createLayout() {
    OpenDialog_Layout::createLayout();
    for (const auto& name : VisibleEngines()) Engine->addItem(name);
    Engine->sle()->setData(choice.cEngine);
    on(Engine, &XbpComboBox::itemSelected, &OpenDialog::TakeEngine);
    on(Shared, &XbpRadioButton::selected, &OpenDialog::TakeShared);
    on(Exclusive, &XbpRadioButton::selected, &OpenDialog::TakeExclusive);
    on(ReadOnly, &XbpRadioButton::selected, &OpenDialog::TakeReadOnly);
    on(OpenButton, &XbpPushButton::activate, [](OpenDialog& d) { Finish(d.cFileName); });
    on(CancelButton, &XbpPushButton::activate, [](XbpPushButton&) { Finish(""); });
    firstFocus = Engine;
}

}  // namespace

void RunOpenDialog(const XbpWindowRef& oDlg, const std::string& cFileName, OpenChoice& choice) {
    if (auto s = editorState()) s->cFile.clear();  // the close box and Esc skip the file
    choice = RunModal<OpenDialog>(oDlg, cFileName, choice)->choice;
}

}  // namespace zy
