// The "Math Functions" dialog and the calculation behind its "Calculate" button.
#include "app/tableeditor/tools/math_func.h"

#include <algorithm>
#include <tuple>

#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/tools/math_func_layout.h"
#include "app/tableeditor/tools/scan_run.h"
#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/convert.h"

namespace zy {

// One dbEval pass does all the work, its block adding to t by reference. An empty or unknown field
// name gives pos 0, and then records are counted but nothing is summed. Values 1.5 and 2.25 give
// nCount 2, nSum 3.75 and nDecimals 2.
ColumnTotals ColumnStatistics(const std::string& cField, const xpp::Value& bFor, const xpp::Value& bWhile,
                              const xpp::Value& nNext, bool lRest) {
    ColumnTotals t;
    const int pos = cField.empty() ? 0 : xpp::fieldPos(cField);
    xpp::dbEval(xpp::makeBlock([&t, pos](std::span<const xpp::Value>) -> xpp::Value {
                    ++t.nCount;
                    if (pos > 0) {
                        const xpp::Value v = xpp::fieldGet(pos);
                        // A value that is no number adds nothing to the sum, yet its record is
                        // already counted and so is part of the average's divisor.
                        if (v.isNumber()) {
                            t.nSum += v.num();
                            t.nDecimals = std::max<int>(t.nDecimals, v.numInfo().dec);
                        }
                    }
                    return {};
                }),
                bFor, bWhile, nNext, {}, xpp::Value(lRest));
    return t;
}

namespace {

using namespace xpp;
using namespace kit;

// The focused column's type letter, "N" only for a column that names a field (not "RECORD #"), and its field.
std::pair<std::string, std::string> FocusedColumn() {
    const auto browse = FocusBrowse();
    if (!browse) return {"U", ""};
    const auto column = browse->getColumn(browse->colPos());
    const std::string field = column ? column->cargo.strOrEmpty() : std::string();
    // The type is taken from the first element of the column's data; without an array, or with an
    // empty one, it stays "U".
    const Value data = browse->getData();
    const char type = data.isArray() && !data.arr()->empty() ? data.arr()->front().valtype() : 'U';
    // A numeric column with no field behind it has nothing ColumnStatistics could sum, so it is
    // treated as untyped and leaves only the count.
    if (type == 'N' && field.empty()) return {"U", ""};
    return {std::string(1, type), field};
}

// The dialog on the focused column: its type letter and field, taken when it opens ("N" only for a numeric
// field).
class MathFunctionsDialog : public MathFunctions_Layout {
  public:
    MathFunctionsDialog();

  protected:
    void createLayout() override;

  private:
    void MathCalc();
    std::string cType;
    std::string cField;
};

MathFunctionsDialog::MathFunctionsDialog() {
    // MathCalc works with this stored pair and does not ask for the focused column again.
    std::tie(cType, cField) = FocusedColumn();
}

void MathFunctionsDialog::createLayout() {
    // The base class makes the controls, so it must run before anything below wires or fills them.
    MathFunctions_Layout::createLayout();
    on(CalculateButton, &XbpPushButton::activate, &MathFunctionsDialog::MathCalc);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    const bool numeric = cType == "N";
    // For a column that can't be summed the count is the one choice left, so it starts ticked; for
    // a numeric one the user picks.
    CountBox->setData(!numeric);
    if (!numeric) {
        SumBox->disable();
        AverageBox->disable();
    }
    // The upper limit is the number of records after the current one: on record 10 of 100 it is
    // 90. The starting 0 means no limit, as MathCalc then passes an empty value for it.
    Scope.Count->setNumLimits(0, std::int64_t(lastRec()) - std::int64_t(recNo()));
    Scope.Count->setData(0);
    firstFocus = CountBox;
    focusBack = FocusBrowse();
}

void MathFunctionsDialog::MathCalc() {
    // Each check ends the action quietly or after its own message before the scan starts, and the
    // question comes last, so only clauses that passed are confirmed.
    if (!CountBox->getData() && !SumBox->getData() && !AverageBox->getData()) return;
    if (!Scope.countFits()) return;
    const auto held = Scope.clauses();
    if (!held) return;
    const ScopeClauses& clauses = *held;
    if (!TestClauses(clauses)) return;
    if (!YesNo("Calculate")) return;
    const Value bFor = CountingFor(Bar, ConditionBlock(clauses.cFor));
    const Value bWhile = ConditionBlock(clauses.cWhile);
    // Declared outside the run so that the totals outlive it; after a failure they are dropped
    // unshown.
    ColumnTotals t;
    // A condition that fails on a record stops the scan there; the previous results stay.
    const std::string failure = RunTypedTexts(WithAreaFilter(ClauseTexts(clauses)), [&] {
        // The run object lives just as long as the scan, and is also released when a failing
        // condition leaves this block early.
        ScanRun run(Bar, double(lastRec()));
        t = ColumnStatistics(cType == "N" ? cField : std::string(), bFor, bWhile,
                             clauses.nNext > 0 ? Value(double(clauses.nNext)) : Value(), clauses.lRest);
    });
    if (!failure.empty()) {
        Errm(failure);
        return;
    }
    // Sum and average as the language's + and / give them: the values' decimals, SET(3) for a fraction.
    const Value nSum(numberResult(t.nSum, t.nDecimals));
    // The count is tested before dividing, so a scope with no records shows 0. A sum of 10 over 4
    // records gives 2.5.
    const Value nAverage(AverageBox->getData() && t.nCount > 0 ? numberResult(t.nSum / double(t.nCount), -1)
                                                               : numberResult(0, 0));
    // A choice that is not ticked gets an empty text, which clears what an earlier calculation
    // left there.
    const auto show = [](XbpStatic& text, bool shown, const Value& v) {
        text.setCaption(Value(shown ? Ntrim(v) : std::string()));
    };
    show(*CountResult, CountBox->getData(), Value(double(t.nCount)));
    show(*SumResult, SumBox->getData(), nSum);
    show(*AverageResult, AverageBox->getData(), nAverage);
}

}  // namespace

void MathFunctions() {
    RunModal<MathFunctionsDialog>(nullptr);
}

}  // namespace zy
