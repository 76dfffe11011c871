// DataBound: the interface of every control that edits one value (entry fields, multi-line edits, check boxes
// and radio buttons, spin buttons). A form moves values between its controls and a record through this
// interface alone, so a new control class becomes bindable by deriving from it.
#pragma once

#include "platform/value/value.h"

namespace xpp {

class DataBound {
  public:
    DataBound(const DataBound&) = delete;
    DataBound& operator=(const DataBound&) = delete;
    virtual ~DataBound() = default;

    Value dataLink;  // a block: called without argument it reads the value, with one it writes it

    // Reads the value through dataLink and shows it; the control is then unchanged. False without a data
    // link or a window.
    virtual bool setData() = 0;
    // The value shown now, as a Value of the control's type; with a data link it is written through it first.
    // (The control classes answer their own type from getData(); this is the same call for any of them.)
    Value getData() { return getDataValue(); }
    // True when the user changed the shown value since the last setData.
    virtual bool changed() const = 0;
    // Shows the value of the last setData again; the control is then unchanged.
    virtual bool undo() = 0;

  protected:
    DataBound() = default;
    // getData() of the control class, as a Value.
    virtual Value getDataValue() = 0;
};

}  // namespace xpp
