// "Goto Record Number": moves the focused table to the record number in the spin button, as often as asked.
#include <string>

#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

void GoToNumber(XbpDialog& d) {
    const auto number = Find<XbpSpinbutton>(d, "Number");
    if (!number) return;
    const std::int64_t n = number->getData();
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

void FastSpin(XbpSpinbutton& s) {
    s.fastSpin = true;
}

}  // namespace

void GotoRecord() {
    ModalFrame frame({.size = {245, 146}, .title = "Goto Record Number"});
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {12, 48}, {216, 60}, "Goto Record");
    Label(group, {12, 12}, {100, 24}, "Record Number", kLeftText);
    auto number =
        frame.adopted(Entry<XbpSpinbutton>(group, {124, 12}, {80, 24}, Name("Number"), TabStop, FastSpin));
    number->setNumLimits(1, lastRec());
    number->setData(recNo());
    ActionButton(da, {24, 12}, {96, 24}, "Goto", GoToNumber, ButtonColours(), Name("Goto"));
    ActionButton(da, {132, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    frame.run(number, FocusBrowse());
}

}  // namespace zy
