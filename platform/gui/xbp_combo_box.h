// XbpComboBox: an entry part (an XbpSle, see sle()) over a list. Type 2 lets the user type into the entry
// part; type 3 is a drop-down list whose entry part only shows the chosen item. Choosing an item puts its
// text into the entry part and runs onItemSelected() and the `itemSelected` slot with the item number. Up and
// Down in the entry part choose the previous and next item, Alt+Down and F4 open the list. The item the entry
// part shows is the chosen one, however its text came there (a choice, setData, the entry part's own
// setData): the list opens on it and Up and Down step from it. The size includes the list: the closed box is
// one line high at the top of it, and the list opens below into the rest.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_sle.h"

namespace xpp {

enum ComboType : int { COMBO_SIMPLE = 1, COMBO_DROPDOWN = 2, COMBO_DROPDOWNLIST = 3 };

class XbpComboBox : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpComboBox"; }
    bool isDerivedFrom(std::string_view name) const override;

    int type = COMBO_DROPDOWN;  // read by create()

    void create() override;
    void destroy() override;

    // The whole rectangle, list included.
    bool setPos(Point p, bool repaint = true) override;
    bool setSize(Size s, bool repaint = true) override;
    Point currentPos() const override;
    Size currentSize() const override;

    // The entry part (after create()): editBuffer, setData/getData, dataLink, editable, keyboard, focus
    // slots.
    std::shared_ptr<XbpSle> sle() const { return sle_; }

    int addItem(const std::string& text);
    bool insItem(int pos, const std::string& text);
    bool delItem(int pos);
    bool setItem(int pos, const std::string& text);
    std::string getItem(int pos) const;
    int numItems() const;
    // Removes the list's items; the entry part keeps its text (as it does for every change of the list).
    bool clear();

    // The number of the item the entry part shows, in a list ({} when it shows none; trailing blanks aside).
    std::vector<int> getData() const;
    // Chooses item `items[0]` (its text goes into the entry part); runs no callback.
    bool setData(const std::vector<int>& items);

    Callback itemSelected;  // mp1 = item number
    virtual void onItemSelected(int item);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  protected:
    void releaseCallbacks() override {
        itemSelected = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;

  private:
    // GUI thread: draws the closed box at its natural height at the top of the rectangle whose lower-left
    // corner is `bottomLeft`, and lets the list take the rest.
    void fitClosed(QWidget* w, Point bottomLeft);

    std::shared_ptr<XbpSle> sle_;
    int fullHeight_ = 0;  // the height of the whole rectangle, list included
};

}  // namespace xpp
