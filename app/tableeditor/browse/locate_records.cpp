// "Locate Records": the dialog and the two searches behind its "Locate" and "Continue" buttons.
#include "app/tableeditor/browse/locate_records.h"

#include <functional>
#include <vector>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/locate.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

xpp::Value condition(const std::string& text) {
    return xpp::evalMacro("{|| " + text + " }");
}

// Runs `search` with the typed texts guarded: a text that fails on a record stops the search, the user is
// told and the pointer goes back to `nRecord`, as when nothing is found.
void searched(const std::vector<TypedText>& texts, std::uint32_t nRecord,
              const std::function<void()>& search) {
    const std::string failure = RunTypedTexts(texts, search);
    if (failure.empty() && xpp::found()) {
        RefreshFocusBrowse();
        return;
    }
    xpp::dbGoto(nRecord);
    if (!failure.empty()) Errm(failure);
}

}  // namespace

void LocateFirstRecord(const std::string& cFor, const std::string& cWhile, std::int64_t nCount, bool lRest) {
    const std::uint32_t nRecord = xpp::recNo();
    try {
        if (xpp::blank(cFor)) {
            xpp::dbGoto(nRecord);
            return;
        }
        // A typed text that does not evaluate to a logical is told here and the dialog stays; one that
        // fails on a later record stops the search there, is told, and the pointer goes back.
        const std::vector<TypedText> texts = {{"For", cFor, TextUse::Condition},
                                              {"While", cWhile, TextUse::Condition}};
        if (!CheckTypedTexts(texts)) return;
        const xpp::Value bFor = condition(cFor);
        const xpp::Value bWhile = xpp::blank(cWhile) ? xpp::Value() : condition(cWhile);
        searched(texts, nRecord, [&] {
            xpp::dbLocate(bFor, bWhile, xpp::Value(double(nCount)), xpp::Value(), xpp::Value(lRest));
        });
    } catch (const xpp::BreakException&) {
        // The error handler broke off the search; the pointer stays where the failure left it.
    }
}

void LocateNextRecord(const std::string& cFor) {
    const std::uint32_t nRecord = xpp::recNo();
    try {
        if (xpp::blank(cFor)) {
            xpp::dbGoto(nRecord);
            return;
        }
        searched({{"For", cFor, TextUse::Condition}}, nRecord, [] { xpp::dbContinue(); });
    } catch (const xpp::BreakException&) {
        // As in LocateFirstRecord.
    }
}

namespace {

using namespace xpp;
using namespace kit;

// The locate dialog: it keeps the state of "Rest", which its box toggles.
class LocateDialog : public XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    bool lRest = false;
};

void LocateTyped(LocateDialog& d) {
    const auto forText = Find<XbpSle>(d, "For"), whileText = Find<XbpSle>(d, "While");
    const auto count = Find<XbpSpinbutton>(d, "Count");
    if (forText && whileText && count)
        LocateFirstRecord(forText->getData(), whileText->getData(), count->getData(), d.lRest);
}

void ContinueTyped(XbpDialog& d) {
    if (const auto forText = Find<XbpSle>(d, "For")) LocateNextRecord(forText->getData());
}

void FastSpin(XbpSpinbutton& s) {
    s.fastSpin = true;
}

}  // namespace

void LocateRecords() {
    ModalFrame frame({.size = {426, 251}, .title = "Locate Records"}, ModalFrame::Of<LocateDialog>());
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {12, 48}, {396, 168}, "Locate Settings");
    Label(group, {12, 120}, {96, 24}, "For");
    auto forText = frame.adopted(Entry<XbpSle>(group, {120, 120}, {264, 24}, Name("For"), TabStop));
    Label(group, {12, 84}, {96, 24}, "While");
    frame.adopt(Entry<XbpSle>(group, {120, 84}, {264, 24}, Name("While"), TabStop));
    auto count =
        frame.adopted(Entry<XbpSpinbutton>(group, {120, 48}, {72, 24}, Name("Count"), TabStop, FastSpin));
    count->setNumLimits(1, std::int64_t(lastRec()) - std::int64_t(recNo()));
    count->setData(1);
    Label(group, {12, 48}, {96, 24}, "Count");
    auto rest = frame.adopted(
        createControl<XbpCheckBox>(group, {120, 12}, {108, 24}, Name("Rest"), [](XbpCheckBox& c) {
            c.caption = Value(std::string("Rest"));
            c.tabStop = true;
        }));
    on(rest, &XbpCheckBox::selected, [](LocateDialog& d) { d.lRest = !d.lRest; });
    ActionButton(da, {96, 12}, {96, 24}, "Locate", LocateTyped, ButtonColours(), Name("Locate"));
    ActionButton(da, {204, 12}, {96, 24}, "Continue", ContinueTyped, ButtonColours(), Name("Continue"));
    ActionButton(da, {312, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    frame.run(forText, FocusBrowse());
}

}  // namespace zy
