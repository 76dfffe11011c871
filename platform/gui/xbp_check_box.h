// XbpCheckBox and XbpRadioButton: a caption and a selection state. Every click runs onSelected() and so the
// `selected` slot with the new state; a click on a radio button clears the other radio buttons of its parent,
// while the program may select several (selection, setData).
#pragma once

#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpCheckBox : public XbpWindow, public DataBound {
  public:
    using XbpWindow::XbpWindow;
    XBP_CLASS(XbpCheckBox, XbpWindow);

    // Configuration, read by create().
    Value caption;
    bool selection = false;  // initial state

    bool setCaption(const Value& c);
    // The state now; with a data link it is written through it.
    virtual bool getData();
    // The state shown now, without the data link.
    bool checked() const;
    virtual bool setData(bool selected);
    // Reads the state through the data link.
    bool setData() override;
    // Set when the user clicked since the last setData.
    bool changed() const override { return changed_; }
    void setChanged(bool c) { changed_ = c; }
    // Back to the state of the last setData.
    bool undo() override;

    Callback selected;  // mp1 = the new state
    virtual void onSelected(bool state);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  protected:
    void releaseCallbacks() override {
        selected = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;
    Value getDataValue() override { return getData(); }

  private:
    bool changed_ = false;
    bool original_ = false;  // the state of the last setData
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
