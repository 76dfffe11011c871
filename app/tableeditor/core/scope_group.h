// The For / While / Next-or-Count / Rest group that the scope dialogs share (bulk replace, bulk delete and
// recall, locate, export, import, count-sum-average): the clauses it stands for, their typed-text checks,
// and its rows, which each dialog lays at its own places.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/expression_test.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"

namespace zy {

// The clauses of one run: a blank text means no clause, nNext 0 no limit.
struct ScopeClauses {
    std::string cFor;
    std::string cWhile;
    std::int64_t nNext = 0;
    bool lRest = false;
};

// The For and While texts as the checks and the guarded runs take them.
std::vector<TypedText> ClauseTexts(const ScopeClauses& clauses);

// Checks the For text, then the While text, each only when not blank, with CheckTypedTexts: each must
// evaluate on the current record to a logical value ("Can't evaluate expression (For)" and so on). False at
// the first failure (its message shown).
bool TestClauses(const ScopeClauses& clauses);

// Where a dialog lays the group's rows inside its group box: a caption column and an entry column; the
// For and While fields share one width; the count row is "Next" or "Count" (its caption and name).
struct ScopeRowPlaces {
    int labelX = 0;
    int labelWidth = 0;
    int entryX = 0;
    int textWidth = 0;
    int forY = 0;
    int whileY = 0;
    int countY = 0;
    int countWidth = 0;
    const char* countCaption = "Next";
    bool fastSpin = false;  // the count's arrows repeat fast when held
    xpp::Point restPos;
    xpp::Size restSize;
};

// The group's controls, named "For", "While", the count's caption and "Rest".
struct ScopeRows {
    std::shared_ptr<xpp::XbpSle> ForText;
    std::shared_ptr<xpp::XbpSle> WhileText;
    std::shared_ptr<xpp::XbpSpinbutton> Count;
    std::shared_ptr<xpp::XbpCheckBox> Rest;
    std::string countCaption;  // "Next" or "Count"

    // Whether the count typed lies within the count's limits; when not, says so (SpinFitsOrSay) and the
    // dialog runs nothing: clauses() would read the number as the nearer limit.
    bool countFits() const;
    // The clauses as the controls hold them now, their texts as the current area's table takes them
    // (TypedTextsToTable); nullopt when its code page cannot hold them (the user was told).
    std::optional<ScopeClauses> clauses() const;
    // The entry controls in the tab order, for the dialog to give them its focus frame.
    std::vector<xpp::XbpWindowRef> controls() const;
};

// Makes the group's rows in `group` at `at`.
ScopeRows ScopeRowsIn(const xpp::XbpPartRef& group, const ScopeRowPlaces& at);

}  // namespace zy
