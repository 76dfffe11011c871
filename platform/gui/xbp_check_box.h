// XbpCheckBox and XbpRadioButton: a caption and a selection state. Every click runs onSelected() and so the
// `selected` slot with the new state; radio buttons with the same parent exclude each other.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpCheckBox : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpCheckBox"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    Value caption;
    bool selection = false;  // initial state
    Value dataLink;          // a block reading / writing a logical value

    bool setCaption(const Value& c);
    // The state now; with a data link it is written through it.
    virtual bool getData();
    virtual bool setData(bool selected);
    // Reads the state through the data link.
    virtual bool setData();

    Callback selected;  // mp1 = the new state
    virtual void onSelected(bool state);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  protected:
    void releaseCallbacks() override {
        selected = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;
};

// Shares the check box's interface; isDerivedFrom("XbpCheckBox") is false, as callers tell the two apart by
// class.
class XbpRadioButton : public XbpCheckBox {
  public:
    using XbpCheckBox::XbpCheckBox;
    std::string className() const override { return "XbpRadioButton"; }
    bool isDerivedFrom(std::string_view name) const override;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
};

}  // namespace xpp
