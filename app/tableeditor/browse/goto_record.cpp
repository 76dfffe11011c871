// "Goto Record Number": moves the focused table to the record number in the spin button, as often as asked.
#include <string>

#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

class GotoRecord_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{"Goto Record Number", {}, {245, 146}, WindowStyle::Modal};
    GotoRecord_Layout() : ModalDialog(kSpec) {}

  protected:
    void createLayout() override;
    std::shared_ptr<XbpStatic> Group;
    std::shared_ptr<XbpSpinbutton> Number;
    std::shared_ptr<XbpPushButton> GotoButton;
    std::shared_ptr<XbpPushButton> CloseButton;
};

void GotoRecord_Layout::createLayout() {
    const auto da = drawingArea();
    Group = GroupBox(da, {12, 48}, {216, 60}, "Goto Record");
    Label(Group, {12, 12}, {100, 24}, "Record Number", kLeftText);
    Number = adopted(Entry<XbpSpinbutton>(Group, {124, 12}, {80, 24}, Name("Number"), TabStop, FastSpin));
    GotoButton = Button(da, {24, 12}, {96, 24}, "Goto", ButtonColours(), Name("Goto"));
    CloseButton = Button(da, {132, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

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
    firstFocus = Number;
    focusBack = FocusBrowse();
}

void GotoRecordDialog::GoToNumber() {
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
