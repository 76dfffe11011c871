// "Seek Record": looks the typed text up in the controlling order of the focused table; a find beeps and
// stays, a miss goes back to the record that was current at the press.
#include "app/common/break_scope.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_sle.h"
#include "platform/macro/compile.h"
#include "platform/sys/tone.h"

namespace zy {

namespace {

using namespace xpp;
using namespace kit;

void SeekTyped(XbpDialog& d) {
    const auto text = Find<XbpSle>(d, "Seek");
    if (!text) return;
    if (ordNumber() == 0) {
        // Nothing to seek in: said here, the dialog stays open.
        Errm("No order open: Seek needs a controlling order");
        return;
    }
    const std::string cSeek = text->getData();
    if (const char type = ControllingKeyType(); !cSeek.empty() && type != 'C' && type != ' ') {
        // The typed text is sought as text; a key of another type would refuse it with a run-time error.
        Errm("Seek looks up text: the key of order " + ordName() + " is not text");
        return;
    }
    const std::uint32_t nRecord = recNo();
    dbSeek(Value(cSeek));
    if (found())
        tone(100, 3);
    else
        dbGoto(nRecord);
    RefreshFocusBrowse();
}

}  // namespace

void SeekRecord() {
    ModalFrame frame({.size = {419, 143}, .title = "Seek Record"});
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {12, 48}, {384, 60}, "Seek Details");
    Label(group, {12, 12}, {84, 24}, "Seek");
    auto text = frame.adopted(Entry<XbpSle>(group, {108, 12}, {264, 24}, Name("Seek"), TabStop));
    ActionButton(da, {192, 12}, {96, 24}, "Seek", SeekTyped, ButtonColours(), Name("SeekButton"));
    ActionButton(da, {300, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    frame.run(text, FocusBrowse());
}

}  // namespace zy
