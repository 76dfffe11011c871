// "Locate Records": the dialog and the two searches behind its "Locate" and "Continue" buttons.
#include "app/tableeditor/browse/locate_records.h"

#include <functional>
#include <vector>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/table_text.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/locate_records_layout.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/scope_group.h"
#include "app/tableeditor/core/search_progress.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/locate.h"
#include "platform/gui/typed_callback.h"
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

// Runs `search` with the typed texts and the filter guarded: a text that fails on a record stops the search,
// the user is told and the pointer goes back to `nRecord`, as when nothing is found or the user stopped the
// search.
void searched(const std::vector<TypedText>& texts, std::uint32_t nRecord,
              const std::function<void()>& search) {
    // A search the user stops finds nothing.
    const std::string failure = RunTypedTexts(WithAreaFilter(texts), [&search] { SearchRun(search); });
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
}

void LocateNextRecord(const std::string& cFor) {
    const std::uint32_t nRecord = xpp::recNo();
    if (xpp::blank(cFor)) {
        xpp::dbGoto(nRecord);
        return;
    }
    searched({{"For", cFor, TextUse::Condition}}, nRecord, [] { xpp::dbContinue(); });
}

namespace {

using namespace xpp;

// The locate dialog: it keeps the state of "Rest", which its box toggles.
class LocateRecordsDialog : public LocateRecords_Layout {
  protected:
    void createLayout() override;

  private:
    void Locate();
    void Continue();
    bool lRest = false;
};

void LocateRecordsDialog::createLayout() {
    LocateRecords_Layout::createLayout();
    on(Scope.Rest, &XbpCheckBox::selected, [](LocateRecordsDialog& d) { d.lRest = !d.lRest; });
    on(LocateButton, &XbpPushButton::activate, &LocateRecordsDialog::Locate);
    on(ContinueButton, &XbpPushButton::activate, &LocateRecordsDialog::Continue);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    Scope.Count->setNumLimits(1, std::int64_t(lastRec()) - std::int64_t(recNo()));
    Scope.Count->setData(1);
    firstFocus = Scope.ForText;
    focusBack = FocusBrowse();
}

void LocateRecordsDialog::Locate() {
    if (!Scope.countFits()) return;
    const auto held = Scope.clauses();
    if (!held) return;
    const ScopeClauses& clauses = *held;
    LocateFirstRecord(clauses.cFor, clauses.cWhile, clauses.nNext, lRest);
}

void LocateRecordsDialog::Continue() {
    std::string cFor = Scope.ForText->getData();  // the count is not read: Continue has no use for it
    if (TypedTextsToTable({{"For", &cFor}})) LocateNextRecord(cFor);
}

}  // namespace

void LocateRecords() {
    RunModal<LocateRecordsDialog>(nullptr);
}

}  // namespace zy
