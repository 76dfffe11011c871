// "Goto Record Number": moves the focused table to the record number in the spin button, as often as asked.
#include "app/tableeditor/browse/dialog_controls.h"
#include "app/tableeditor/browse/focus_browse.h"
#include "app/tableeditor/frame/editor_commands.h"
#include "app/forms/modal_frame.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {

void GotoRecord() {
    ModalFrame frame(ModalSpec{{245, 146}, "Goto Record Number", true, {}, "8.Arial", true});
    auto da = frame.drawingArea();
    auto group = dialog::groupBox(da, {12, 48}, {216, 60}, "Goto Record");
    dialog::label(group, {12, 12}, {100, 24}, "Record Number", false);
    auto number = xpp::createControl<xpp::XbpSpinbutton>(group, {124, 12}, {80, 24}, dialog::entryPP(),
                                                         [](xpp::XbpSpinbutton& s) {
                                                             s.tabStop = true;
                                                             s.fastSpin = true;
                                                         });
    number->setNumLimits(1, xpp::lastRec());
    number->setData(xpp::recNo());
    frame.adopt(number);
    auto go = dialog::button(da, {24, 12}, "Goto");
    auto close = dialog::button(da, {132, 12}, "Close");
    go->activate = [number](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        const std::int64_t n = number->getData();
        xpp::dbGoto(n > 0 ? std::uint32_t(n) : 0u);
        RefreshFocusBrowse();
    };
    close->activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { PostDialogQuit(); };
    frame.run(number, FocusBrowse());
}

}  // namespace zy
