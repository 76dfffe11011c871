// "Goto Record Number": moves the focused table to the record number in the spin button, as often as asked.
#include <string>

#include "app/common/message_boxes.h"
#include "app/common/spin_fit.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/goto_record_layout.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {

namespace {

using namespace xpp;

class GotoRecordDialog : public GotoRecord_Layout {
  protected:
    void createLayout() override;

  private:
    void GoToNumber();
};

void GotoRecordDialog::createLayout() {
    GotoRecord_Layout::createLayout();
    on(GotoButton, &XbpPushButton::activate, &GotoRecordDialog::GoToNumber);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    Number->setNumLimits(1, lastRec());
    Number->setData(recNo());
    // The number shown is there to be replaced: the first digit typed starts a new one.
    Number->markAll();
    firstFocus = Number;
    focusBack = FocusBrowse();
}

void GotoRecordDialog::GoToNumber() {
    if (!SpinFitsOrSay(*Number, "Record Number")) return;
    const std::int64_t n = Number->getData();
    const std::uint32_t before = recNo();
    const std::uint32_t wanted = n > 0 ? std::uint32_t(n) : 0u;
    dbGoto(wanted);
    RefreshFocusBrowse();
    if (wanted >= 1 && wanted <= lastRec() && recNo() != wanted) {
        // The browse could not show the record (a UNIQUE order holds another record of its key, or the
        // scope, the filter or the hiding of deleted records leaves it out): it stays where it was.
        dbGoto(before);
        RefreshFocusBrowse();
        Errm("Record " + std::to_string(wanted) +
             " cannot be shown: the controlling order, the scope or the filter leaves it out");
    }
}

}  // namespace

void GotoRecord() {
    RunModal<GotoRecordDialog>(nullptr);
}

}  // namespace zy
