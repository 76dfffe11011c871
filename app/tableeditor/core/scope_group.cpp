/*
 * Builds the scope controls inside a dialog's group box and turns what they hold into clauses for
 * a run. ScopeRowsIn makes the controls and hands them back in a ScopeRows, whose methods read
 * them on demand, so a dialog gets the state at the moment it asks. ClauseTexts pairs each text
 * with its field name for the checks.
 */
#include "app/tableeditor/core/scope_group.h"

#include "app/common/spin_fit.h"
#include "app/common/table_text.h"
#include "app/forms/controls.h"

namespace zy {

std::vector<TypedText> ClauseTexts(const ScopeClauses& clauses) {
    return {{"For", clauses.cFor, TextUse::Condition}, {"While", clauses.cWhile, TextUse::Condition}};
}

bool TestClauses(const ScopeClauses& clauses) {
    return CheckTypedTexts(ClauseTexts(clauses));
}

bool ScopeRows::countFits() const {
    return SpinFitsOrSay(*Count, countCaption);
}

std::optional<ScopeClauses> ScopeRows::clauses() const {
    ScopeClauses c{ForText->getData(), WhileText->getData(), Count->getData(), Rest->getData()};
    // The conversion works on c's own strings through the pointers, so it has to succeed before c
    // is handed out.
    if (!TypedTextsToTable({{"For", &c.cFor}, {"While", &c.cWhile}})) return std::nullopt;
    return c;
}

std::vector<xpp::XbpWindowRef> ScopeRows::controls() const {
    // Same order as ScopeRowsIn creates them in.
    return {ForText, WhileText, Count, Rest};
}

ScopeRows ScopeRowsIn(const xpp::XbpPartRef& group, const ScopeRowPlaces& at) {
    using namespace kit;
    using xpp::XbpSle;
    using xpp::XbpSpinbutton;
    const xpp::Size label{at.labelWidth, 24};
    ScopeRows rows;
    // Kept in the rows because countFits names the field by it long after `at` is gone.
    rows.countCaption = at.countCaption;
    Label(group, {at.labelX, at.forY}, label, "For");
    rows.ForText = Entry<XbpSle>(group, {at.entryX, at.forY}, {at.textWidth, 24}, Name("For"), TabStop);
    Label(group, {at.labelX, at.whileY}, label, "While");
    rows.WhileText = Entry<XbpSle>(group, {at.entryX, at.whileY}, {at.textWidth, 24}, Name("While"), TabStop);
    Label(group, {at.labelX, at.countY}, label, at.countCaption);
    rows.Count =
        Entry<XbpSpinbutton>(group, {at.entryX, at.countY}, {at.countWidth, 24}, Name(at.countCaption),
                             TabStop, [fast = at.fastSpin](XbpSpinbutton& s) { s.fastSpin = fast; });
    rows.Rest = CheckBox(group, at.restPos, at.restSize, "Rest", Name("Rest"));
    return rows;
}

}  // namespace zy
