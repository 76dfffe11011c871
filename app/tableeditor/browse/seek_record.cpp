// "Seek Record": looks the typed text up in the controlling order of the focused table; a find beeps and
// stays, a miss goes back to the record that was current at the press.
#include "app/common/break_scope.h"
#include "app/common/message_boxes.h"
#include "app/tableeditor/browse/dialog_controls.h"
#include "app/tableeditor/browse/focus_browse.h"
#include "app/tableeditor/frame/editor_commands.h"
#include "app/tableeditor/frame/modal_frame.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_sle.h"
#include "platform/macro/compile.h"
#include "platform/sys/tone.h"

namespace zy {

namespace {

// The type of the controlling order's key on the current record; ' ' when it cannot be evaluated here (the
// seek then takes its usual road).
char KeyType() {
    BreakScope breakOnError;
    try {
        return xpp::evalMacro(xpp::ordKey()).valtype();
    } catch (const xpp::BreakException&) {
        return ' ';
    }
}

}  // namespace

void SeekRecord() {
    ModalFrame frame(ModalSpec{{419, 143}, "Seek Record", true, {}, "8.Arial", true});
    auto da = frame.drawingArea();
    auto group = dialog::groupBox(da, {12, 48}, {384, 60}, "Seek Details");
    dialog::label(group, {12, 12}, {84, 24}, "Seek");
    auto text = xpp::createControl<xpp::XbpSle>(group, {108, 12}, {264, 24}, dialog::entryPP(),
                                                [](xpp::XbpSle& s) { s.tabStop = true; });
    frame.adopt(text);
    auto seek = dialog::button(da, {192, 12}, "Seek");
    auto close = dialog::button(da, {300, 12}, "Close");
    seek->activate = [text](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        if (xpp::ordNumber() == 0) {
            // Nothing to seek in: said here, the dialog stays open.
            Errm("No order open: Seek needs a controlling order");
            return;
        }
        const std::string cSeek = text->getData();
        if (const char type = KeyType(); !cSeek.empty() && type != 'C' && type != ' ') {
            // The typed text is sought as text; a key of another type would refuse it with a run-time error.
            Errm("Seek looks up text: the key of order " + xpp::ordName() + " is not text");
            return;
        }
        const std::uint32_t nRecord = xpp::recNo();
        xpp::dbSeek(xpp::Value(cSeek));
        if (xpp::found())
            xpp::tone(100, 3);
        else
            xpp::dbGoto(nRecord);
        RefreshFocusBrowse();
    };
    close->activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { PostDialogQuit(); };
    frame.run(text, FocusBrowse());
}

}  // namespace zy
