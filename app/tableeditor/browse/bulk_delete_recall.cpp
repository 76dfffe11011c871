// "Bulk Delete Records" and "Bulk Recall Records": the dialog in its two forms and the command behind its
// action button.
#include "app/tableeditor/browse/bulk_delete_recall.h"

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/bulk_delete_recall_layout.h"
#include "app/tableeditor/browse/bulk_pass.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/sys/error.h"

namespace zy {

void DeleteRecallData(bool lDelete, const std::string& cFor, const std::string& cWhile, std::int64_t nNext,
                      bool lRest, ProgressBar* bar, const StopControls& stop) {
    // Read before the warning, the tests and the question, so that the pass is given the record
    // the table stood on when the command began.
    const std::uint32_t nRecord = xpp::recNo();
    WarnScopeOrFilter();
    const ScopeClauses clauses{cFor, cWhile, nNext, lRest};
    // Tested before the question, so the user is not asked to confirm clauses that then fail.
    // Either early return leaves the records unmarked and shows no end message.
    if (!TestClauses(clauses)) return;
    if (!YesNo(std::string("Bulk ") + (lDelete ? "delete" : "recall") + " records")) return;
    const BulkPassResult result = RunBulkPass(
        clauses, nRecord, bar,
        [lDelete] {
            // Both calls act on the current record and change only its deletion mark; a deleted
            // record stays in the table and can be recalled.
            if (lDelete)
                xpp::dbDelete();
            else
                xpp::dbRecall();
        },
        stop);
    TellBulkEnd(result, std::string("Bulk ") + (lDelete ? "Delete" : "Recall"));
}

namespace {

using namespace xpp;

class BulkDeleteRecallDialog : public BulkDeleteRecall_Layout {
  public:
    using BulkDeleteRecall_Layout::BulkDeleteRecall_Layout;

  protected:
    void createLayout() override;

  private:
    void DeleteOrRecall();
};

void BulkDeleteRecallDialog::createLayout() {
    // Runs first, because the buttons and the entry field used below belong to the layout.
    BulkDeleteRecall_Layout::createLayout();
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    on(RunButton, &XbpPushButton::activate, &BulkDeleteRecallDialog::DeleteOrRecall);
    firstFocus = Scope.ForText;
    focusBack = FocusBrowse();
}

void BulkDeleteRecallDialog::DeleteOrRecall() {
    if (!Scope.countFits()) return;
    // An empty answer leaves the dialog open, as does a count that does not fit. The reference
    // taken below points into held, which therefore has to live until the pass returns.
    const auto held = Scope.clauses();
    if (!held) return;
    const ScopeClauses& clauses = *held;
    DeleteRecallData(lDelete, clauses.cFor, clauses.cWhile, clauses.nNext, clauses.lRest, Bar.get(),
                     {self<BulkDeleteRecallDialog>(), CloseButton});
    // Reached however DeleteRecallData ended, also after a No to its question: it returns nothing
    // that could keep the dialog open.
    PostDialogQuit();
}

}  // namespace

void BulkDeleteRecall(bool lDelete) {
    const auto browse = FocusBrowse();
    if (!browse) return;
    // Checked before the dialog opens, so that no scope is filled in for a table that cannot be
    // changed.
    if (BrowseReadOnly(*browse)) {
        Errm("Table opened read only");
        return;
    }
    RunModal<BulkDeleteRecallDialog>(nullptr, lDelete);
}

}  // namespace zy
