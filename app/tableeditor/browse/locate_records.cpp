// "Locate Records": the dialog and the two searches behind its "Locate" and "Continue" buttons.
#include "app/tableeditor/browse/locate_records.h"

#include <memory>

#include "app/common/break_scope.h"
#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/tableeditor/browse/dialog_controls.h"
#include "app/tableeditor/browse/focus_browse.h"
#include "app/tableeditor/frame/editor_commands.h"
#include "app/tableeditor/frame/modal_frame.h"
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

bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

xpp::Value condition(const std::string& text) {
    return xpp::evalMacro("{|| " + text + " }");
}

// True when the typed condition evaluates on the current record and gives a logical value; otherwise the
// user is told ("Can't evaluate expression", or that it gives no logical value) and the search does not run.
bool conditionUsable(const std::string& text) {
    if (!TestCondition(text)) return false;
    bool logical = false;
    {
        BreakScope breakOnError;
        try {
            logical = xpp::evalMacro(text).isLogical();
        } catch (const xpp::BreakException&) {
        }
    }
    if (!logical) Errm("Condition does not give a logical value: " + xpp::alltrim(text));
    return logical;
}

}  // namespace

void LocateFirstRecord(const std::string& cFor, const std::string& cWhile, std::int64_t nCount, bool lRest) {
    const std::uint32_t nRecord = xpp::recNo();
    try {
        if (blank(cFor)) {
            xpp::dbGoto(nRecord);
            return;
        }
        // A typed text that does not evaluate is told here and the dialog stays; a condition that fails
        // only on some later record still goes to the error handler.
        if (!conditionUsable(cFor) || (!blank(cWhile) && !conditionUsable(cWhile))) return;
        const xpp::Value bFor = condition(cFor);
        const xpp::Value bWhile = blank(cWhile) ? xpp::Value() : condition(cWhile);
        xpp::dbLocate(bFor, bWhile, xpp::Value(double(nCount)), xpp::Value(), xpp::Value(lRest));
        if (xpp::found())
            RefreshFocusBrowse();
        else
            xpp::dbGoto(nRecord);
    } catch (const xpp::BreakException&) {
        // The error handler broke off the search; the pointer stays where the failure left it.
    }
}

void LocateNextRecord(const std::string& cFor) {
    const std::uint32_t nRecord = xpp::recNo();
    try {
        if (blank(cFor)) {
            xpp::dbGoto(nRecord);
            return;
        }
        if (xpp::dbContinue())
            RefreshFocusBrowse();
        else
            xpp::dbGoto(nRecord);
    } catch (const xpp::BreakException&) {
        // As in LocateFirstRecord.
    }
}

void LocateRecords() {
    ModalFrame frame(ModalSpec{{426, 251}, "Locate Records", true, {}, "8.Arial", true});
    auto da = frame.drawingArea();
    auto group = dialog::groupBox(da, {12, 48}, {396, 168}, "Locate Settings");
    const auto entry = [&](xpp::Point pos) {
        auto sle = xpp::createControl<xpp::XbpSle>(group, pos, {264, 24}, dialog::entryPP(),
                                                   [](xpp::XbpSle& s) { s.tabStop = true; });
        frame.adopt(sle);
        return sle;
    };
    dialog::label(group, {12, 120}, {96, 24}, "For");
    auto forText = entry({120, 120});
    dialog::label(group, {12, 84}, {96, 24}, "While");
    auto whileText = entry({120, 84});
    auto count = xpp::createControl<xpp::XbpSpinbutton>(group, {120, 48}, {72, 24}, dialog::entryPP(),
                                                        [](xpp::XbpSpinbutton& s) {
                                                            s.tabStop = true;
                                                            s.fastSpin = true;
                                                        });
    count->setNumLimits(1, std::int64_t(xpp::lastRec()) - std::int64_t(xpp::recNo()));
    count->setData(1);
    frame.adopt(count);
    dialog::label(group, {12, 48}, {96, 24}, "Count");
    auto lRest = std::make_shared<bool>(false);
    auto rest = xpp::createControl<xpp::XbpCheckBox>(group, {120, 12}, {108, 24}, [](xpp::XbpCheckBox& c) {
        c.caption = xpp::Value(std::string("Rest"));
        c.tabStop = true;
    });
    rest->selected = [lRest](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        *lRest = !*lRest;
    };
    frame.adopt(rest);
    auto locate = dialog::button(da, {96, 12}, "Locate");
    auto next = dialog::button(da, {204, 12}, "Continue");
    auto close = dialog::button(da, {312, 12}, "Close");
    locate->activate = [forText, whileText, count, lRest](const xpp::Value&, const xpp::Value&,
                                                          xpp::XbpPartHandler&) {
        LocateFirstRecord(forText->getData(), whileText->getData(), count->getData(), *lRest);
    };
    next->activate = [forText](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        LocateNextRecord(forText->getData());
    };
    close->activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { PostDialogQuit(); };
    frame.run(forText, FocusBrowse());
}

}  // namespace zy
