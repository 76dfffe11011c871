// "Set Scope/Filter": bounds the focused table by a top and a bottom scope of its controlling order and by a
// filter, moves it to the first record that remains and takes back a scope or filter that leaves none.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/common/expression_test.h"
#include "app/common/filter_guard.h"
#include "app/common/message_boxes.h"
#include "app/common/table_text.h"
#include "app/forms/modal_dialog.h"
#include "app/getfields/get_options.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/set_scope_layout.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/search_progress.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/macro/compile.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The start or end field: "Beginning of Table" / "End of Table" empties the value and locks the field,
// the value's own button opens it for typing.
void ScopeSet(XbpGet& field, xpp::Value& value, bool lTableEnd) {
    if (lTableEnd) {
        value = SetScope_Layout::blanks(SetScope_Layout::kScopeWidth);
        field.SetData(value);
        field.setEditable(false);
    } else {
        field.setEditable(true);
        xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(field.shared_from_this()));
    }
}

// The filter box toggles on the field's state, not its own.
void FilterSet(XbpGet& field, xpp::Value& value) {
    if (field.editable) {
        value = SetScope_Layout::blanks(SetScope_Layout::kFilterWidth);
        field.SetData(value);
        field.setEditable(false);
    } else {
        field.setEditable(true);
        xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(field.shared_from_this()));
    }
}

// The dialog: the controller of its fields and how it was left.
class SetScopeDialog : public SetScope_Layout {
  public:
    using SetScope_Layout::SetScope_Layout;
    // The controller lets go of the fields once they are gone.
    void destroy() override;
    // Whether the dialog was left by "Set", and the values then.
    bool isSet() const { return lSet; }
    const ScopeValues& chosen() const { return *values; }

  protected:
    void createLayout() override;

  private:
    void ChooseFilter() { FilterSet(*Filter, values->cFilter); }
    void Set();
    void Cancel();
    std::shared_ptr<XbpGetController> controller;
    bool lSet = false;
};

void SetScopeDialog::createLayout() {
    using xpp::XbpRadioButton;
    SetScope_Layout::createLayout();
    on(TopOfTable, &XbpRadioButton::selected,
       [](SetScopeDialog& d) { ScopeSet(*d.TopScope, d.values->cTopScope, true); });
    on(TopValue, &XbpRadioButton::selected,
       [](SetScopeDialog& d) { ScopeSet(*d.TopScope, d.values->cTopScope, false); });
    on(EndOfTable, &XbpRadioButton::selected,
       [](SetScopeDialog& d) { ScopeSet(*d.BottomScope, d.values->cBottomScope, true); });
    on(EndValue, &XbpRadioButton::selected,
       [](SetScopeDialog& d) { ScopeSet(*d.BottomScope, d.values->cBottomScope, false); });
    on(UseFilter, &xpp::XbpCheckBox::selected, &SetScopeDialog::ChooseFilter);
    on(SetButton, &xpp::XbpPushButton::activate, &SetScopeDialog::Set);
    on(CloseButton, &xpp::XbpPushButton::activate, &SetScopeDialog::Cancel);
    if (!start.ordered)
        for (const xpp::XbpWindowRef& w : {xpp::XbpWindowRef(TopValue), xpp::XbpWindowRef(TopScope),
                                           xpp::XbpWindowRef(EndValue), xpp::XbpWindowRef(BottomScope)})
            w->disable();
    controller = std::make_shared<XbpGetController>(self<xpp::XbpWindow>());
    controller->create();
    controller->read(1, false);
    firstFocus = TopOfTable;
    focusBack = FocusBrowse();
}

void SetScopeDialog::destroy() {
    SetScope_Layout::destroy();
    if (const auto c = std::exchange(controller, nullptr)) c->destroy();
}

// "Set" stores every field's text first: the field being edited may not have seen its focus loss yet.
void SetScopeDialog::Set() {
    controller->getData();
    lSet = true;
    PostDialogQuit();
}

void SetScopeDialog::Cancel() {
    lSet = false;
    PostDialogQuit();
}

// A start or end value as it goes to the engine: the text typed, without the blanks that fill the field
// after it, so that it bounds the keys as a prefix (as a seek does). Any other value as it is.
xpp::Value Typed(const xpp::Value& v) {
    return v.isString() ? xpp::Value(xpp::rtrim(v.str())) : v;
}

// How "Set" ended: nothing changed, a scope or filter set, set again or removed, or its search stopped by
// the user (the table is then put back as it was before "Set").
enum class Applied { Unchanged, Changed, Stopped };

// What "Set" may change: the current area's filter, its scopes and its record, as they were before it.
struct Bounds {
    std::string filter;
    xpp::Value top, bottom;
    std::uint32_t recno = 0;
};

Bounds CurrentBounds() {
    return {xpp::dbFilter(), xpp::dbScope(1), xpp::dbScope(2), xpp::recNo()};
}

// The filter, the scopes and the record of `b` again, after a search the user stopped.
void PutBack(const Bounds& b) {
    xpp::dbClearFilter();
    if (xpp::ordNumber() > 0) {
        xpp::dbClearScope(255);
        if (!b.top.isNil()) xpp::dbSetScope(1, b.top);
        if (!b.bottom.isNil()) xpp::dbSetScope(2, b.bottom);
    }
    if (!b.filter.empty()) xpp::dbSetFilter(xpp::evalMacro("{||" + b.filter + "}"), b.filter);
    xpp::dbGoto(b.recno);
}

// Sets the filter and goes to its first record; a condition that fails on a record on the way is reported
// and taken back. False when it was taken back that way; nullopt when the user stopped the search.
std::optional<bool> SetFilterAndGoTop(const std::string& cFilter) {
    xpp::dbSetFilter(xpp::evalMacro("{||" + cFilter + "}"), cFilter);
    bool ran = true;
    if (MoveUnderFilter([&] { ran = SearchRun([] { xpp::dbGoTop(); }); })) {
        if (!ran) return std::nullopt;
        return true;
    }
    xpp::dbGoTop();
    return false;
}

// The texts of values typed as the table takes them (TypedTextsToTable); false when its code page cannot
// hold them (the user was told), and then nothing changes.
bool TakenByTable(ScopeValues& v) {
    std::string top = v.cTopScope.strOrEmpty(), bottom = v.cBottomScope.strOrEmpty(),
                filter = v.cFilter.strOrEmpty();
    if (!TypedTextsToTable({{"Top Scope", &top}, {"Bottom Scope", &bottom}, {"Filter", &filter}}))
        return false;
    if (v.cTopScope.isString()) v.cTopScope = xpp::Value(top);
    if (v.cBottomScope.isString()) v.cBottomScope = xpp::Value(bottom);
    if (v.cFilter.isString()) v.cFilter = xpp::Value(filter);
    return true;
}

// Applies the values after "Set".
Applied Apply(const ScopeValues& v) {
    bool lRetVal = false;
    // The filter in force is set again or removed below, whatever was typed: it is taken off first, so that
    // the moves over the new scope never evaluate it (it may fail on a record outside the old scope).
    const bool hadFilter = !xpp::dbFilter().empty();
    if (hadFilter) xpp::dbClearFilter();
    const bool anyScope = !xpp::empty(v.cTopScope) || !xpp::empty(v.cBottomScope);
    if (const char type = xpp::ordNumber() > 0 && anyScope ? ControllingKeyType() : 'C';
        type != 'C' && type != ' ') {
        // The values are text; a key of another type would refuse them with a run-time error.
        Errm("Scope values are text: the key of order " + xpp::ordName() + " is not text");
    } else if (xpp::ordNumber() > 0) {
        const bool topEmpty = xpp::empty(v.cTopScope), bottomEmpty = xpp::empty(v.cBottomScope);
        if (topEmpty && !xpp::empty(xpp::dbScope(1))) {
            xpp::dbClearScope(1);
            xpp::dbGoTop();
            lRetVal = true;
        }
        if (bottomEmpty && !xpp::empty(xpp::dbScope(2))) {
            xpp::dbClearScope(2);
            xpp::dbGoTop();
            lRetVal = true;
        }
        if (!topEmpty || !bottomEmpty) {
            if (!topEmpty) xpp::dbSetScope(1, Typed(v.cTopScope));
            if (!bottomEmpty) xpp::dbSetScope(2, Typed(v.cBottomScope));
            if (!SearchRun([] { xpp::dbGoTop(); })) return Applied::Stopped;
            if (xpp::eof()) {
                Errm("No records fit scope");
                xpp::dbClearScope(255);
                xpp::dbGoTop();
            }
            lRetVal = true;
        }
    }
    const std::string cFilter = v.cFilter.strOrEmpty();
    if (!xpp::empty(v.cFilter) && TestCondition(cFilter)) {
        const std::optional<bool> set = SetFilterAndGoTop(cFilter);
        if (!set) return Applied::Stopped;
        if (*set && xpp::eof()) {
            Errm("No records match filter");
            xpp::dbClearFilter();
            xpp::dbGoTop();
        }
        lRetVal = true;
    } else if (hadFilter) {
        xpp::dbGoTop();
        lRetVal = true;
    }
    return lRetVal ? Applied::Changed : Applied::Unchanged;
}

}  // namespace

void SetScope() {
    const auto browse = FocusBrowse();
    if (!browse) return;
    // The dialog shows the scopes and the filter as the user reads them.
    const auto dialog = RunModal<SetScopeDialog>(
        nullptr, ScopeStart{ShownValue(xpp::dbScope(1)), ShownValue(xpp::dbScope(2)),
                            ShownValue(xpp::Value(xpp::dbFilter())).str(), xpp::ordNumber() > 0});
    if (!dialog->isSet()) return;
    ScopeValues chosen = dialog->chosen();
    if (!TakenByTable(chosen)) return;
    // A search the user stops, for the first record or for the rows that follow it, puts the table back as
    // it was before "Set": filter, scopes and record.
    const Bounds before = CurrentBounds();
    Applied applied = Apply(chosen);
    if (applied == Applied::Changed && !SearchRun([&browse] { browse->goTop().refreshAll().forceStable(); }))
        applied = Applied::Stopped;
    if (applied != Applied::Stopped) return;
    PutBack(before);
    browse->refreshAll().forceStable();
}

}  // namespace zy
