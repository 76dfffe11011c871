// "Set Scope/Filter": bounds the focused table by a top and a bottom scope of its controlling order and by a
// filter, moves it to the first record that remains and takes back a scope or filter that leaves none.
#include <memory>
#include <string>
#include <utility>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/getfields/get_options.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/filter_guard.h"
#include "app/tableeditor/core/focus_browse.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/macro/compile.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

namespace {

constexpr int kScopeWidth = 30;
constexpr int kFilterWidth = 60;

// The dialog's three values, bound to its entry fields. Shared with the fields' links: a field may still
// store its text when its focus-loss event comes after the dialog has gone.
struct ScopeValues {
    xpp::Value cTopScope, cBottomScope, cFilter;
};
using ScopeValuesRef = std::shared_ptr<ScopeValues>;

// What the dialog opens with: the area's scopes (NIL: none) and filter ("" for none), and whether an order
// controls it.
struct ScopeStart {
    xpp::Value top, bottom;
    std::string filter;
    bool ordered = false;
};

xpp::Value blanks(int n) {
    return xpp::Value(std::string(std::size_t(n), ' '));
}

xpp::Value link(const ScopeValuesRef& values, xpp::Value ScopeValues::*member) {
    return xpp::makeBlock([values, member](std::span<const xpp::Value> a) {
        if (!a.empty()) (*values).*member = a[0];
        return (*values).*member;
    });
}

// The start or end field: "Beginning of Table" / "End of Table" empties the value and locks the field,
// the value's own button opens it for typing.
void ScopeSet(XbpGet& field, xpp::Value& value, bool lTableEnd) {
    if (lTableEnd) {
        value = blanks(kScopeWidth);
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
        value = blanks(kFilterWidth);
        field.SetData(value);
        field.setEditable(false);
    } else {
        field.setEditable(true);
        xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(field.shared_from_this()));
    }
}

class SetScope_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{
        "Set Scope/Filter", {}, {477, 251}, WindowStyle::ModalUnlisted, "8.Helv"};
    explicit SetScope_Layout(ScopeStart start) : ModalDialog(kSpec), start(std::move(start)) {
        values->cTopScope = this->start.top.isNil() ? blanks(kScopeWidth) : this->start.top;
        values->cBottomScope = this->start.bottom.isNil() ? blanks(kScopeWidth) : this->start.bottom;
        values->cFilter = this->start.filter.empty() ? blanks(kFilterWidth) : xpp::Value(this->start.filter);
    }

  protected:
    void createLayout() override;
    const ScopeStart start;
    const ScopeValuesRef values = std::make_shared<ScopeValues>();
    std::shared_ptr<xpp::XbpStatic> StartGroup;
    std::shared_ptr<xpp::XbpRadioButton> TopOfTable;
    std::shared_ptr<xpp::XbpRadioButton> TopValue;
    std::shared_ptr<XbpGet> TopScope;
    std::shared_ptr<xpp::XbpStatic> EndGroup;
    std::shared_ptr<xpp::XbpRadioButton> EndOfTable;
    std::shared_ptr<xpp::XbpRadioButton> EndValue;
    std::shared_ptr<XbpGet> BottomScope;
    std::shared_ptr<xpp::XbpStatic> FilterGroup;
    std::shared_ptr<xpp::XbpCheckBox> UseFilter;
    std::shared_ptr<XbpGet> Filter;
    std::shared_ptr<xpp::XbpPushButton> SetButton;
    std::shared_ptr<xpp::XbpPushButton> CloseButton;
};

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
    UseFilter = adopted(CheckBox(FilterGroup, {12, 12}, {84, 24}, "Filter:", Name("UseFilter"),
                                 [filter](xpp::XbpCheckBox& c) { c.selection = filter; }));
    Filter = adopted(Entry<XbpGet>(FilterGroup, {72, 12}, {360, 24}, Link(link(values, &V::cFilter)),
                                   Picture("@!"), Editable(filter), TabStop, Name("Filter")));
    SetButton = Button(da, {240, 12}, {96, 24}, "Set", ButtonColours(), Name("Set"));
    CloseButton = Button(da, {360, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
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

// Sets the filter and goes to its first record; a condition that fails on a record on the way is reported
// and taken back. False when it was taken back that way.
bool SetFilterAndGoTop(const std::string& cFilter) {
    xpp::dbSetFilter(xpp::evalMacro("{||" + cFilter + "}"), cFilter);
    if (MoveUnderFilter([] { xpp::dbGoTop(); })) return true;
    xpp::dbGoTop();
    return false;
}

// Applies the values after "Set"; true when a scope or a filter was set, set again or removed.
bool Apply(const ScopeValues& v) {
    bool lRetVal = false;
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
            xpp::dbGoTop();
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
        if (SetFilterAndGoTop(cFilter) && xpp::eof()) {
            Errm("No records match filter");
            xpp::dbClearFilter();
            xpp::dbGoTop();
        }
        lRetVal = true;
    } else if (!xpp::dbFilter().empty()) {
        xpp::dbClearFilter();
        xpp::dbGoTop();
        lRetVal = true;
    }
    return lRetVal;
}

}  // namespace

void SetScope() {
    const auto browse = FocusBrowse();
    if (!browse) return;
    const auto dialog = RunModal<SetScopeDialog>(
        nullptr, ScopeStart{xpp::dbScope(1), xpp::dbScope(2), xpp::dbFilter(), xpp::ordNumber() > 0});
    if (dialog->isSet() && Apply(dialog->chosen())) browse->goTop().refreshAll().forceStable();
}

}  // namespace zy
