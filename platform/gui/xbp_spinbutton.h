// XbpSpinbutton: a whole number within limits, changed by typing or with Up and Down. Limits are 64-bit;
// limits whose maximum lies below the minimum allow the numbers between the two.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpSpinbutton : public XbpWindow, public DataBound {
  public:
    using XbpWindow::XbpWindow;
    XBP_CLASS(XbpSpinbutton, XbpWindow);

    static constexpr std::int64_t kDefaultMax = 2147483647;

    // Configuration, read by create().
    bool fastSpin = false;  // kept; the window system decides the repeat speed
    // True: the widget applies no key by itself; each key goes to the owner thread, where onKeyboard applies
    // it (applyKey) and runs the keyboard slot. A subclass may then handle a key in its own way.
    bool keysInOwner = false;

    // Sets the limits (either order); the value is moved inside them.
    bool setNumLimits(std::int64_t minimum, std::int64_t maximum);
    std::pair<std::int64_t, std::int64_t> numLimits() const { return {min_, max_}; }

    virtual std::int64_t getData();
    virtual bool setData(std::int64_t value);
    bool setData() override;  // through the data link
    bool changed() const override;
    void setChanged(bool c);
    bool undo() override;  // back to the value of the last setData
    bool clear();          // to the lower limit
    // Marks the number shown, so that the first key typed replaces it.
    bool markAll();
    // The whole number the field shows when it lies past a limit ("123456" under a limit of 99999, "-5"
    // above a limit of 0), with its sign and without leading zeros; nullopt when the field shows a number
    // within the limits or no number. The field goes on showing such a number when it or its window is left
    // and when Enter is pressed in it, until it is read: getData holds it to the limit (and shows that).
    std::optional<std::string> typedBeyondLimits() const;

    // The spin button's own handling of one key (Up and Down step the value, other keys edit its text); true
    // when the spin button used the key, false for a key it has no use for (F3, Alt+G), which a window
    // above it may take.
    bool applyKey(int nKey);
    void onKeyboard(int nKey) override;

    Callback selected;  // the value changed; mp1 = the new value
    virtual void onSelected(std::int64_t value);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

  protected:
    void releaseCallbacks() override {
        selected = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;
    bool handlesKeysItself() const override { return keysInOwner; }
    Value getDataValue() override { return Value(double(getData())); }

  private:
    std::int64_t min_ = 0, max_ = kDefaultMax, original_ = 0;
};

}  // namespace xpp
