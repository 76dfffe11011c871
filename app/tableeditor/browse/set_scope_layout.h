// The "Set Scope/Filter" dialog's layout: the starting and the ending scope (the table's end or a value),
// the filter with its box, "Set" and "Close"; the entry fields edit the dialog's three values.
#pragma once

#include <memory>
#include <string>

#include "app/forms/modal_dialog.h"
#include "app/forms/window_spec.h"
#include "app/getfields/xbp_get.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/value/value.h"

namespace zy {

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

class SetScope_Layout : public ModalDialog {
  public:
    static constexpr WindowSpec kSpec{
        "Set Scope/Filter", {}, {477, 251}, WindowStyle::ModalUnlisted, "8.Helv"};
    // The widths of a scope value and of the filter in the fields.
    static constexpr int kScopeWidth = 30;
    static constexpr int kFilterWidth = 60;
    // n blanks: an empty value of its field.
    static xpp::Value blanks(int n);

    // The values start as `start` has them, blank where it has none.
    explicit SetScope_Layout(ScopeStart start);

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

}  // namespace zy
