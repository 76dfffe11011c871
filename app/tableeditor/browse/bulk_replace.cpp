// "Bulk Replace Data": the dialog and the replace behind its "Replace" button.
#include "app/tableeditor/browse/bulk_replace.h"

#include <algorithm>

#include "app/common/expression_test.h"
#include "app/common/field_fit.h"
#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/common/table_text.h"
#include "app/common/utilities.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/bulk_pass.h"
#include "app/tableeditor/browse/bulk_replace_layout.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

// The field of the focused browse's column (its cargo); "" for the record-number column or no browse.
std::string focusedField() {
    const auto b = FocusBrowse();
    if (!b) return {};
    const auto col = b->getColumn(b->colPos());
    return col ? col->cargo.strOrEmpty() : std::string();
}

// The type letter of field `name` of the current area; ' ' when there is no such field.
char fieldType(const std::string& name) {
    const int pos = xpp::fieldPos(name);
    if (pos < 1) return ' ';
    const Value rows = xpp::dbStruct();
    const Value& type = (*(*rows.arr())[std::size_t(pos - 1)].arr())[1];
    return type.isString() && !type.str().empty() ? type.str()[0] : ' ';
}

// Whether a value of type letter `value` may be written into a field of type letter `field`: the same
// letter, or a text into a memo.
bool typesMatch(char value, char field) {
    return value == field || (value == 'C' && field == 'M');
}

}  // namespace

void ReplaceData(const std::string& obj, const std::string& cFor, const std::string& cWhile,
                 std::int64_t nNext, bool lRest, ProgressBar* bar, const StopControls& stop) {
    const std::uint32_t nRecord = xpp::recNo();
    if (xpp::blank(obj)) return;
    const std::string cField = focusedField();
    if (cField.empty()) return;
    WarnScopeOrFilter();
    const ScopeClauses clauses{cFor, cWhile, nNext, lRest};
    if (!TestClauses(clauses)) return;
    if (!CheckTypedTexts({{"With", obj, TextUse::Value}})) return;
    const Value value = xpp::evalMacro(obj);
    if (!typesMatch(value.valtype(), fieldType(cField))) {
        Errm("Can't replace field, variable types do not match");
        return;
    }
    const int pos = xpp::fieldPos(cField);
    if (const auto why = FieldRefusal(pos, value)) {
        Errm("Can't replace field: " + *why);
        return;
    }
    const Value text = XtoC(ShownValue(value));
    if (!YesNo(cField + " with " + xpp::alltrim(text.strOrEmpty()), std::string("Replace"))) return;
    TellBulkEnd(RunBulkPass(
                    clauses, nRecord, bar, [pos, &value] { xpp::fieldPut(pos, value); }, stop),
                "Bulk Replace");
}

namespace {

using namespace xpp;

class BulkReplaceDialog : public BulkReplace_Layout {
  protected:
    void createLayout() override;

  private:
    void Replace();
};

void BulkReplaceDialog::createLayout() {
    BulkReplace_Layout::createLayout();
    on(ReplaceButton, &XbpPushButton::activate, &BulkReplaceDialog::Replace);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    Scope.Count->setNumLimits(0, std::max<std::int64_t>(0, std::int64_t(lastRec()) - std::int64_t(recNo())));
    Scope.Count->setData(0);
    firstFocus = With;
    focusBack = FocusBrowse();
}

void BulkReplaceDialog::Replace() {
    if (!Scope.countFits()) return;
    const auto held = Scope.clauses();
    if (!held) return;
    const ScopeClauses& clauses = *held;
    std::string obj = With->getData();
    if (!TypedTextsToTable({{"With", &obj}})) return;
    ReplaceData(obj, clauses.cFor, clauses.cWhile, clauses.nNext, clauses.lRest, Bar.get(),
                {self<BulkReplaceDialog>(), CloseButton});
    PostDialogQuit();
}

}  // namespace

void BulkReplace() {
    const auto browse = FocusBrowse();
    if (!browse) return;
    if (BrowseReadOnly(*browse)) {
        Errm("Table opened read only");
        return;
    }
    if (focusedField().empty()) return;  // the record-number column names no field
    RunModal<BulkReplaceDialog>(nullptr);
}

}  // namespace zy
