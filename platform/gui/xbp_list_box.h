// XbpListBox: a list of text items numbered from 1. Marking (a click, cursor keys) runs onItemMarked() and
// the `itemMarked` slot with the marked numbers; choosing (double click, Enter) runs `itemSelected` with the
// item. Changes made by the program (setData, addItem, ...) run no callback.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp {

enum ListMarkMode : int { LIST_MARK_SINGLE = 1, LIST_MARK_MULTIPLE = 2, LIST_MARK_EXTENDED = 3 };

class XbpListBox : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpListBox"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    int markMode = LIST_MARK_SINGLE;  // multiple: a click toggles; extended: Ctrl and Shift extend
    bool horizScroll = false;
    bool vertScroll = true;

    int addItem(const std::string& text);  // returns the number of items
    bool insItem(int pos, const std::string& text);
    bool delItem(int pos);
    bool setItem(int pos, const std::string& text);
    std::string getItem(int pos) const;  // "" when out of range
    int numItems() const;
    bool clear();

    // The marked item numbers in ascending order.
    std::vector<int> getData() const;
    // Marks exactly these items (an empty list unmarks all); the first becomes the current item.
    bool setData(const std::vector<int>& items);

    Callback itemMarked;    // mp1 = {marked numbers}
    Callback itemSelected;  // mp1 = the item chosen
    virtual void onItemMarked(const Value& marked);
    virtual void onItemSelected(int item);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  protected:
    void releaseCallbacks() override {
        itemMarked = nullptr;
        itemSelected = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;
};

}  // namespace xpp
