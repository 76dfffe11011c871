// "Bulk Delete Records" and "Bulk Recall Records": the dialog in its two forms and the command behind its
// action button.
#include "app/tableeditor/browse/bulk_delete_recall.h"

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/bulk_pass.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/sys/error.h"

namespace zy {

void DeleteRecallData(bool lDelete, const std::string& cFor, const std::string& cWhile, std::int64_t nNext,
                      bool lRest, ProgressBar* bar) {
    const std::uint32_t nRecord = xpp::recNo();
    WarnScopeOrFilter();
    const ScopeClauses clauses{cFor, cWhile, nNext, lRest};
    if (!TestClauses(clauses)) return;
    if (!YesNo(std::string("Bulk ") + (lDelete ? "delete" : "recall") + " records")) return;
    const bool done = RunBulkPass(clauses, nRecord, bar, [lDelete] {
        if (lDelete)
            xpp::dbDelete();
        else
            xpp::dbRecall();
    });
    if (done) Errm("Finished", std::string("Bulk ") + (lDelete ? "Delete" : "Recall"));
}

namespace {

using namespace xpp;
using namespace kit;

// The dialog in its two forms: lDelete names the form in its title and action button.
class BulkDeleteRecall_Layout : public ModalDialog {
  public:
    // The title is "Bulk Delete Records" or "Bulk Recall Records".
    static constexpr WindowSpec kSpec{"Bulk Delete Records", {}, {415, 291}, WindowStyle::Modal};
    explicit BulkDeleteRecall_Layout(bool lDelete)
        : ModalDialog(kSpec, "Bulk " + Word(lDelete) + " Records"), lDelete(lDelete) {}

  protected:
    static std::string Word(bool lDelete) { return lDelete ? "Delete" : "Recall"; }
    void createLayout() override;
    const bool lDelete;
    std::shared_ptr<XbpStatic> Options;
    ScopeRows Scope;
    std::shared_ptr<ProgressBar> Bar;
    std::shared_ptr<XbpPushButton> CloseButton;
    std::shared_ptr<XbpPushButton> RunButton;
};

void BulkDeleteRecall_Layout::createLayout() {
    const auto da = drawingArea();
    Options = GroupBox(da, {12, 48}, {384, 204}, "Options");
    Scope = adopted(ScopeRowsIn(Options, {.labelX = 12,
                                          .labelWidth = 84,
                                          .entryX = 108,
                                          .textWidth = 252,
                                          .forY = 156,
                                          .whileY = 120,
                                          .countY = 84,
                                          .countWidth = 60,
                                          .restPos = {108, 48},
                                          .restSize = {96, 24}}));
    Bar = FramedProgress(Options, {12, 12}, {360, 24});
    CloseButton = Button(da, {300, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
    RunButton = Button(da, {192, 12}, {96, 24}, Word(lDelete), ButtonColours(), Name(Word(lDelete)));
}

class BulkDeleteRecallDialog : public BulkDeleteRecall_Layout {
  public:
    using BulkDeleteRecall_Layout::BulkDeleteRecall_Layout;

  protected:
    void createLayout() override;

  private:
    void DeleteOrRecall();
};

void BulkDeleteRecallDialog::createLayout() {
    BulkDeleteRecall_Layout::createLayout();
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    on(RunButton, &XbpPushButton::activate, &BulkDeleteRecallDialog::DeleteOrRecall);
    firstFocus = Scope.ForText;
    focusBack = FocusBrowse();
}

void BulkDeleteRecallDialog::DeleteOrRecall() {
    const ScopeClauses clauses = Scope.clauses();
    DeleteRecallData(lDelete, clauses.cFor, clauses.cWhile, clauses.nNext, clauses.lRest, Bar.get());
    PostDialogQuit();
}

}  // namespace

void BulkDeleteRecall(bool lDelete) {
    const auto browse = FocusBrowse();
    if (!browse) return;
    if (BrowseReadOnly(*browse)) {
        Errm("Table opened read only");
        return;
    }
    RunModal<BulkDeleteRecallDialog>(nullptr, lDelete);
}

}  // namespace zy
