// "Set Scope/Filter": bounds the focused table by a top and a bottom scope of its controlling order and by a
// filter, moves it to the first record that remains and takes back a scope or filter that leaves none.
#include <memory>
#include <string>

#include "app/common/break_scope.h"
#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/getfields/get_options.h"
#include "app/getfields/xbp_get.h"
#include "app/getfields/xbp_get_controller.h"
#include "app/tableeditor/browse/editor_commands.h"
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

// The dialog's three values, bound to its entry fields, and how it was left. Shared with the controls'
// callbacks: a field may still store its text when its focus-loss event comes after the dialog has gone.
struct ScopeValues {
    xpp::Value cTopScope, cBottomScope, cFilter;
    bool lSet = false;
};
using ScopeValuesRef = std::shared_ptr<ScopeValues>;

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

// The dialog: it holds the values its fields are bound to and the controller of its fields.
class ScopeDialog : public xpp::XbpDialog {
  public:
    using xpp::XbpDialog::XbpDialog;
    ScopeValuesRef values = std::make_shared<ScopeValues>();
    std::weak_ptr<XbpGetController> controller;

    // A scope radio button's action on the field `name` bound to `member`.
    void scopeSet(const char* name, xpp::Value ScopeValues::*member, bool lTableEnd) {
        if (const auto field = kit::Find<XbpGet>(*this, name)) ScopeSet(*field, (*values).*member, lTableEnd);
    }
    void filterSet() {
        if (const auto field = kit::Find<XbpGet>(*this, "Filter")) FilterSet(*field, values->cFilter);
    }
    // "Set" stores every field's text first: the field being edited may not have seen its focus loss yet.
    void set() {
        if (const auto c = controller.lock()) c->getData();
        values->lSet = true;
        PostDialogQuit();
    }
    void cancel() {
        values->lSet = false;
        PostDialogQuit();
    }
};

// A start or end value as it goes to the engine: the text typed, without the blanks that fill the field
// after it, so that it bounds the keys as a prefix (as a seek does). Any other value as it is.
xpp::Value Typed(const xpp::Value& v) {
    return v.isString() ? xpp::Value(xpp::rtrim(v.str())) : v;
}

// Sets the filter and goes to its first record; a condition that fails on a record on the way is reported
// and taken back. False when it was taken back that way.
bool SetFilterAndGoTop(const std::string& cFilter) {
    BreakScope breakOnError;
    try {
        xpp::dbSetFilter(xpp::evalMacro("{||" + cFilter + "}"), cFilter);
        xpp::dbGoTop();
        return true;
    } catch (const xpp::BreakException&) {
    }
    xpp::dbClearFilter();
    xpp::dbGoTop();
    Errm("Can't evaluate expression");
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
    using namespace kit;
    using V = ScopeValues;
    auto browse = FocusBrowse();
    if (!browse) return;
    const xpp::Value top = xpp::dbScope(1), bottom = xpp::dbScope(2);
    const std::string filter = xpp::dbFilter();
    const bool ordered = xpp::ordNumber() > 0;

    ModalFrame frame({.size = {477, 251}, .title = "Set Scope/Filter", .taskList = false, .font = "8.Helv"},
                     ModalFrame::Of<ScopeDialog>());
    auto& dlg = frame.dialogAs<ScopeDialog>();
    const ScopeValuesRef values = dlg.values;
    ScopeValues& v = *values;
    v.cTopScope = top.isNil() ? blanks(kScopeWidth) : top;
    v.cBottomScope = bottom.isNil() ? blanks(kScopeWidth) : bottom;
    v.cFilter = filter.empty() ? blanks(kFilterWidth) : xpp::Value(filter);
    const auto da = frame.drawingArea();
    const auto group1 = GroupBox(da, {12, 120}, {216, 84}, "Starting Scope");
    auto oBTRB = frame.adopted(Radio(
        group1, {12, 36}, {120, 24}, "Beginning of Table", top.isNil(),
        [](ScopeDialog& d) { d.scopeSet("TopScope", &V::cTopScope, true); }, Name("TopOfTable")));
    auto oSVRB = frame.adopted(Radio(
        group1, {12, 12}, {84, 24}, "Start Value:", !top.isNil(),
        [](ScopeDialog& d) { d.scopeSet("TopScope", &V::cTopScope, false); }, Name("TopValue")));
    auto oBegScope =
        frame.adopted(Entry<XbpGet>(group1, {96, 12}, {108, 24}, Link(link(values, &V::cTopScope)),
                                    Picture("@!"), Editable(!top.isNil()), TabStop, Name("TopScope")));
    const auto group2 = GroupBox(da, {240, 120}, {216, 84}, "Ending Scope");
    frame.adopt(Radio(
        group2, {12, 36}, {120, 24}, "End of Table", bottom.isNil(),
        [](ScopeDialog& d) { d.scopeSet("BottomScope", &V::cBottomScope, true); }, Name("EndOfTable")));
    auto oEVRB = frame.adopted(Radio(
        group2, {12, 12}, {84, 24}, "End Value:", !bottom.isNil(),
        [](ScopeDialog& d) { d.scopeSet("BottomScope", &V::cBottomScope, false); }, Name("EndValue")));
    auto oEndScope =
        frame.adopted(Entry<XbpGet>(group2, {96, 12}, {108, 24}, Link(link(values, &V::cBottomScope)),
                                    Picture("@!"), Editable(!bottom.isNil()), TabStop, Name("BottomScope")));
    if (!ordered)
        for (const xpp::XbpWindowRef& w : {xpp::XbpWindowRef(oSVRB), xpp::XbpWindowRef(oBegScope),
                                           xpp::XbpWindowRef(oEVRB), xpp::XbpWindowRef(oEndScope)})
            w->disable();
    const auto group3 = GroupBox(da, {12, 48}, {444, 60}, "Filter");
    auto oSFCB = frame.adopted(xpp::createControl<xpp::XbpCheckBox>(
        group3, {12, 12}, {84, 24}, Name("UseFilter"), [&](xpp::XbpCheckBox& c) {
            c.caption = xpp::Value(std::string("Filter:"));
            c.selection = !filter.empty();
            c.tabStop = true;
        }));
    xpp::on(oSFCB, &xpp::XbpCheckBox::selected, &ScopeDialog::filterSet);
    frame.adopt(Entry<XbpGet>(group3, {72, 12}, {360, 24}, Link(link(values, &V::cFilter)), Picture("@!"),
                              Editable(!filter.empty()), TabStop, Name("Filter")));
    ActionButton(da, {240, 12}, {96, 24}, "Set", &ScopeDialog::set, ButtonColours(), Name("Set"));
    ActionButton(da, {360, 12}, {96, 24}, "Close", &ScopeDialog::cancel, ButtonColours(), Name("Close"));

    auto controller = std::make_shared<XbpGetController>(frame.dialog());
    dlg.controller = controller;
    controller->create();
    controller->read(1, false);
    frame.run(oBTRB, browse);
    controller->destroy();

    if (v.lSet && Apply(v)) browse->goTop().refreshAll().forceStable();
}

}  // namespace zy
