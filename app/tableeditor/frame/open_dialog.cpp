/*
 * Asks how one file is to be opened and answers in two ways: engine and mode come back in
 * `choice`, while the editor's cFile says whether to open at all. OpenFiles tests cFile after each
 * dialog and skips the file when it is empty. The choice is handed back after a cancel too, so the
 * next file's dialog starts from it.
 */
#include "app/tableeditor/frame/open_dialog.h"

#include <memory>

#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/frame/open_dialog_layout.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/disk_name.h"

namespace zy {

namespace {

using namespace xpp;

// The open dialog: it keeps the choice its controls change, and the file "Open" takes.
class OpenDialog : public OpenDialog_Layout {
  public:
    // The title shows the name as shownDiskName gives it; the member keeps the name as passed in,
    // and that is what "Open" hands on.
    OpenDialog(const std::string& cFileName, const OpenChoice& start)
        : OpenDialog_Layout(xpp::shownDiskName(cFileName), start), choice(start), cFileName(cFileName) {}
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
    // Leaves lExclusive alone: "Exclusive" and then "Read Only" gives both flags true, while
    // "Shared" or "Exclusive" clears lReadOnly again.
    void TakeReadOnly() { choice.lReadOnly = true; }
};

// Sets the editor's cFile and ends the dialog.
void Finish(const std::string& cFile) {
    if (auto s = editorState()) s->cFile = cFile;
    PostDialogQuit();
}

void OpenDialog::createLayout() {
    // The base creates the controls, so it must run before they are filled and given handlers.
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
    // The dialog object outlives its window here, so its choice can still be read after the loop
    // has ended.
    choice = RunModal<OpenDialog>(oDlg, cFileName, choice)->choice;
}

}  // namespace zy
