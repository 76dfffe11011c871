// "Bulk Delete Records" and "Bulk Recall Records": the dialog in its two forms and the command behind its
// action button.
#include "app/tableeditor/browse/bulk_delete_recall.h"

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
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
                      bool lRest) {
    try {
        const std::uint32_t nRecord = xpp::recNo();
        WarnScopeOrFilter();
        const ScopeClauses clauses{cFor, cWhile, nNext, lRest};
        if (!TestClauses(clauses)) return;
        if (!YesNo(std::string("Bulk ") + (lDelete ? "delete" : "recall") + " records")) return;
        const bool done = RunBulkPass(clauses, nRecord, [lDelete] {
            if (lDelete)
                xpp::dbDelete();
            else
                xpp::dbRecall();
        });
        if (done) Errm("Finished", std::string("Bulk ") + (lDelete ? "Delete" : "Recall"));
    } catch (const xpp::BreakException&) {
        // The error handler broke the command off.
    }
}

namespace {

using namespace xpp;
using namespace kit;

// The dialog in its form: it keeps `lDelete` for its action button.
class BulkDeleteRecallDialog : public XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    bool lDelete = true;
};

void ActionTyped(BulkDeleteRecallDialog& d) {
    const auto forText = Find<XbpSle>(d, "For"), whileText = Find<XbpSle>(d, "While");
    const auto next = Find<XbpSpinbutton>(d, "Next");
    const auto rest = Find<XbpCheckBox>(d, "Rest");
    if (forText && whileText && next && rest)
        DeleteRecallData(d.lDelete, forText->getData(), whileText->getData(), next->getData(),
                         rest->getData());
    PostDialogQuit();
}

void RestBox(XbpCheckBox& c) {
    c.caption = Value(std::string("Rest"));
    c.tabStop = true;
}

void RightTextFrame(XbpStatic& s) {
    s.caption = Value(std::string());
    s.options = kRightText;
    s.clipSiblings = true;
}

}  // namespace

void BulkDeleteRecall(bool lDelete) {
    const auto browse = FocusBrowse();
    if (!browse) return;
    if (BrowseReadOnly(*browse)) {
        Errm("Table opened read only");
        return;
    }
    const std::string word = lDelete ? "Delete" : "Recall";
    ModalFrame frame({.size = {415, 291}, .title = "Bulk " + word + " Records"},
                     ModalFrame::Of<BulkDeleteRecallDialog>());
    frame.dialogAs<BulkDeleteRecallDialog>().lDelete = lDelete;
    const auto da = frame.drawingArea();
    const auto options = GroupBox(da, {12, 48}, {384, 204}, "Options");
    Label(options, {12, 156}, {84, 24}, "For");
    auto forText = frame.adopted(Entry<XbpSle>(options, {108, 156}, {252, 24}, Name("For"), TabStop));
    Label(options, {12, 120}, {84, 24}, "While");
    frame.adopt(Entry<XbpSle>(options, {108, 120}, {252, 24}, Name("While"), TabStop));
    Label(options, {12, 84}, {84, 24}, "Next");
    frame.adopt(Entry<XbpSpinbutton>(options, {108, 84}, {60, 24}, Name("Next"), TabStop));
    frame.adopt(createControl<XbpCheckBox>(options, {108, 48}, {96, 24}, Name("Rest"), RestBox));
    RecessedBox(options, {12, 12}, {360, 24}, RightTextFrame);
    auto bar = createControl<ProgressBar>(options, {12, 12}, {360, 24}, Name("Progress"));
    bar->hide();
    SetProgress(bar);
    ActionButton(da, {300, 12}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    ActionButton(da, {192, 12}, {96, 24}, word, ActionTyped, ButtonColours(), Name(word));
    frame.run(forText, browse);
}

}  // namespace zy
