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
    // With ignoreTab: Ctrl+Tab types the tab instead (false: a text that holds no tab, where Ctrl+Tab types
    // nothing).
    bool ctrlTabTypesTab = true;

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
    // Tab and Shift+Tab typed into the text area lead to `to` (a control that handles its keys itself): the
    // widget neither inserts them nor moves the focus; they go to the keyboard slot in the owner thread, and
    // the keys typed into the text area after one of them are typed into `to` from that moment (see
    // sendKeysTo), queued behind the Tab, until `to` or the text area has the focus again. nullptr: Tab does
    // what ignoreTab says. Setting it again ends the passing of keys that a Tab started.
    bool tabLeadsTo(const XbpWindowRef& to);

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
    Value getDataValue() override { return getData(); }
    bool tabMovesFocus() const override { return ignoreTab && tabLeadsTo_.expired(); }

  private:
    std::string original_;
    std::weak_ptr<XbpWindow> tabLeadsTo_;
};

}  // namespace xpp
