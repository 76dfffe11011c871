/*
 * Lays out the scope and filter dialog and binds its three entry fields to one shared set of
 * values. The constructor fills those values from the opening scopes and filter; createLayout then
 * derives each selected button, the filter box and each field's editable state from the same
 * opening data. The fields reach the values through the blocks made by link, so an edit lands
 * where the derived dialog reads it.
 */
#include "app/tableeditor/browse/set_scope_layout.h"

#include <span>
#include <string>
#include <utility>

#include "app/forms/controls.h"
#include "app/getfields/get_options.h"
#include "platform/value/value.h"

namespace zy {

namespace {

// One block serves as getter and setter: called with an argument it stores that first, and either
// way it returns the current value.
xpp::Value link(const ScopeValuesRef& values, xpp::Value ScopeValues::*member) {
    return xpp::makeBlock([values, member](std::span<const xpp::Value> a) {
        if (!a.empty()) (*values).*member = a[0];
        return (*values).*member;
    });
}

}  // namespace

xpp::Value SetScope_Layout::blanks(int n) {
    return xpp::Value(std::string(std::size_t(n), ' '));
}

SetScope_Layout::SetScope_Layout(ScopeStart start) : ModalDialog(kSpec), start(std::move(start)) {
    // The parameter hides the member of the same name and has been moved from, so the values must
    // be read through this->start.
    values->cTopScope = this->start.top.isNil() ? blanks(kScopeWidth) : this->start.top;
    values->cBottomScope = this->start.bottom.isNil() ? blanks(kScopeWidth) : this->start.bottom;
    values->cFilter = this->start.filter.empty() ? blanks(kFilterWidth) : xpp::Value(this->start.filter);
}

void SetScope_Layout::createLayout() {
    using namespace kit;
    using V = ScopeValues;
    const bool top = !start.top.isNil(), bottom = !start.bottom.isNil(), filter = !start.filter.empty();
    const auto da = drawingArea();
    StartGroup = GroupBox(da, {12, 120}, {216, 84}, "Starting Scope");
    TopOfTable =
        adopted(RadioButton(StartGroup, {12, 36}, {120, 24}, "Beginning of Table", !top, Name("TopOfTable")));
    TopValue = adopted(RadioButton(StartGroup, {12, 12}, {84, 24}, "Start Value:", top, Name("TopValue")));
    TopScope = adopted(Entry<XbpGet>(StartGroup, {96, 12}, {108, 24}, Link(link(values, &V::cTopScope)),
                                     Picture("@!"), Editable(top), TabStop, Name("TopScope")));
    EndGroup = GroupBox(da, {240, 120}, {216, 84}, "Ending Scope");
    EndOfTable =
        adopted(RadioButton(EndGroup, {12, 36}, {120, 24}, "End of Table", !bottom, Name("EndOfTable")));
    EndValue = adopted(RadioButton(EndGroup, {12, 12}, {84, 24}, "End Value:", bottom, Name("EndValue")));
    BottomScope = adopted(Entry<XbpGet>(EndGroup, {96, 12}, {108, 24}, Link(link(values, &V::cBottomScope)),
                                        Picture("@!"), Editable(bottom), TabStop, Name("BottomScope")));
    FilterGroup = GroupBox(da, {12, 48}, {444, 60}, "Filter");
    // The box and the field's Editable must start from the same flag: the handler toggles on the
    // field's state, so a mismatch would leave the tick showing the opposite.
    UseFilter = adopted(CheckBox(FilterGroup, {12, 12}, {84, 24}, "Filter:", Name("UseFilter"),
                                 [filter](xpp::XbpCheckBox& c) { c.selection = filter; }));
    Filter = adopted(Entry<XbpGet>(FilterGroup, {72, 12}, {360, 24}, Link(link(values, &V::cFilter)),
                                   Picture("@!"), Editable(filter), TabStop, Name("Filter")));
    SetButton = Button(da, {240, 12}, {96, 24}, "Set", ButtonColours(), Name("Set"));
    CloseButton = Button(da, {360, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
