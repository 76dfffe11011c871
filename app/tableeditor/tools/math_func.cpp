// The "Math Functions" dialog and the calculation behind its "Calculate" button.
#include "app/tableeditor/tools/math_func.h"

#include <algorithm>

#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/tools/scan_run.h"
#include "app/tableeditor/tools/tool_controls.h"
#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/value/convert.h"

namespace zy {

ColumnTotals ColumnStatistics(const std::string& cField, const xpp::Value& bFor, const xpp::Value& bWhile,
                              const xpp::Value& nNext, bool lRest) {
    ColumnTotals t;
    const int pos = cField.empty() ? 0 : xpp::fieldPos(cField);
    xpp::dbEval(xpp::makeBlock([&t, pos](std::span<const xpp::Value>) -> xpp::Value {
                    ++t.nCount;
                    if (pos > 0) {
                        const xpp::Value v = xpp::fieldGet(pos);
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

// The dialog: the column's type letter and field, taken when it opens ("N" only for a numeric field).
class MathDialog : public XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    std::string cType;
    std::string cField;
};

void MathCalc(MathDialog& d) {
    const auto count = Find<XbpCheckBox>(d, "Count"), sum = Find<XbpCheckBox>(d, "Sum"),
               average = Find<XbpCheckBox>(d, "Average"), rest = Find<XbpCheckBox>(d, "Rest");
    const auto forText = Find<XbpSle>(d, "For"), whileText = Find<XbpSle>(d, "While");
    const auto next = Find<XbpSpinbutton>(d, "Next");
    const auto bar = Find<ProgressBar>(d, "Progress");
    if (!count || !sum || !average || !rest || !forText || !whileText || !next || !bar) return;
    if (!count->getData() && !sum->getData() && !average->getData()) return;
    const std::string cFor = forText->getData(), cWhile = whileText->getData();
    const std::int64_t nNext = next->getData();
    if (!ConditionsEvaluate(cFor, cWhile)) return;
    if (!YesNo("Calculate")) return;
    const Value bFor = CountingFor(bar, ConditionBlock(cFor));
    const Value bWhile = ConditionBlock(cWhile);
    ColumnTotals t;
    // A condition that fails on a record stops the scan there; the previous results stay.
    const std::string failure = RunTypedTexts(ClauseTexts(cFor, cWhile), [&] {
        ScanRun run(bar, double(lastRec()));
        t = ColumnStatistics(d.cType == "N" ? d.cField : std::string(), bFor, bWhile,
                             nNext > 0 ? Value(double(nNext)) : Value(), rest->getData());
    });
    if (!failure.empty()) {
        Errm(failure);
        return;
    }
    // Sum and average as the language's + and / give them: the values' decimals, SET(3) for a fraction.
    const Value nSum(numberResult(t.nSum, t.nDecimals));
    const Value nAverage(average->getData() && t.nCount > 0 ? numberResult(t.nSum / double(t.nCount), -1)
                                                            : numberResult(0, 0));
    const auto show = [&d](const char* name, bool shown, const Value& v) {
        if (const auto text = Find<XbpStatic>(d, name))
            text->setCaption(Value(shown ? Ntrim(v) : std::string()));
    };
    show("CountResult", count->getData(), Value(double(t.nCount)));
    show("SumResult", sum->getData(), nSum);
    show("AverageResult", average->getData(), nAverage);
}

// The focused column's type letter, "N" only for a column that names a field (not "RECORD #"), and its field.
std::pair<std::string, std::string> FocusedColumn() {
    const auto browse = FocusBrowse();
    if (!browse) return {"U", ""};
    const auto column = browse->getColumn(browse->colPos());
    const std::string field = column ? column->cargo.strOrEmpty() : std::string();
    const Value data = browse->getData();
    const char type = data.isArray() && !data.arr()->empty() ? data.arr()->front().valtype() : 'U';
    if (type == 'N' && field.empty()) return {"U", ""};
    return {std::string(1, type), field};
}

// A result: its label above a frame with the text inside.
std::shared_ptr<XbpStatic> Result(const XbpPartRef& group, const char* caption, Point frame, Size size,
                                  const char* name) {
    Label(group, {frame.x, frame.y + size.height + 6}, {size.width + 4, 20}, caption, kLeftText);
    const auto box =
        createControl<XbpStatic>(group, frame, {size.width + 4, size.height + 4}, [](XbpStatic& s) {
            s.type = STATIC_TYPE_RECESSEDBOX;
            s.caption = Value(std::string());
        });
    return createControl<XbpStatic>(box, {2, 2}, size, Name(name), [](XbpStatic& s) {
        s.caption = Value(std::string());
        s.options = kLeftText;
    });
}

}  // namespace

void MathFunctions() {
    const auto [cType, cField] = FocusedColumn();
    ModalFrame frame({.size = {402, 318},
                      .title = "Math Functions",
                      .taskList = false,
                      .font = "8.Helv",
                      .escQuits = false},
                     ModalFrame::Of<MathDialog>());
    auto& dlg = frame.dialogAs<MathDialog>();
    dlg.cType = cType;
    dlg.cField = cField;
    const bool numeric = cType == "N";
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {12, 44}, {372, 236}, "Options", Name("Options"));
    auto count = frame.adopted(tools::CheckBox(group, {12, 196}, {68, 24}, "Count", !numeric));
    auto sum = tools::CheckBox(group, {92, 196}, {68, 24}, "Sum", false);
    frame.adopt(tools::CheckBox(group, {172, 196}, {68, 24}, "Average", false));
    if (!numeric) {
        sum->disable();
        if (const auto average = Find<XbpCheckBox>(dlg, "Average")) average->disable();
    }
    Label(group, {12, 162}, {52, 24}, "For");
    frame.adopt(Entry<XbpSle>(group, {68, 162}, {292, 24}, Name("For"), TabStop));
    Label(group, {12, 128}, {52, 24}, "While");
    frame.adopt(Entry<XbpSle>(group, {68, 128}, {292, 24}, Name("While"), TabStop));
    Label(group, {12, 94}, {52, 24}, "Next");
    auto next = frame.adopted(Entry<XbpSpinbutton>(group, {68, 94}, {60, 24}, Name("Next"), TabStop));
    next->setNumLimits(0, std::int64_t(lastRec()) - std::int64_t(recNo()));
    next->setData(0);
    frame.adopt(tools::CheckBox(group, {140, 94}, {96, 24}, "Rest", false));
    tools::FramedProgress(group, {12, 66}, {350, 20});
    Result(group, "Count", {12, 12}, {60, 18}, "CountResult");
    Result(group, "Sum", {100, 12}, {98, 18}, "SumResult");
    Result(group, "Average", {226, 12}, {72, 18}, "AverageResult");
    ActionButton(da, {180, 10}, {96, 24}, "Calculate", MathCalc, ButtonColours(), Name("Calculate"));
    ActionButton(da, {288, 10}, {96, 24}, "Close", QuitDialog, ButtonColours(), Name("Close"));
    frame.run(count, FocusBrowse());
}

}  // namespace zy
