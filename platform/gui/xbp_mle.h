// XbpMle: a multi-line entry field. Keys are applied by the field itself; the `keyboard` slot then runs with
// the key. Text goes in and out with CR LF line ends (as memo fields hold it).
#pragma once

#include <string>

#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpMle : public XbpWindow, public DataBound {
  public:
    using XbpWindow::XbpWindow;
    XBP_CLASS(XbpMle, XbpWindow);

    // Configuration, read by create().
    bool editable = true;
    bool wordWrap = true;    // long lines wrap (no horizontal scroll bar)
    bool ignoreTab = false;  // Tab moves the focus instead of inserting a tab

    bool setEditable(bool e);
    // Set when the user changes the text; cleared by setData.
    bool changed() const override;
    void setChanged(bool c);

    std::string editBuffer() const;
    virtual bool setData(const std::string& text);
    bool setData() override;
    virtual std::string getData();
    bool clear();
    // Restores the text of the last setData.
    bool undo() override;
    std::pair<int, int> queryMarked() const;
    bool setMarked(std::pair<int, int> marked);

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
    Value getDataValue() override { return getData(); }
    bool tabMovesFocus() const override { return ignoreTab; }

  private:
    std::string original_;
};

}  // namespace xpp
