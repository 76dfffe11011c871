// XbpSpinbuttonColumn: the editable browse column of whole numbers. Its editor is a spin button
// (XbpGetSpinbutton) laid over the cell and held between a lower and an upper limit ({0, 99999} unless
// setNumLimits says otherwise). Everything else is the editable column's.
#pragma once

#include <cstdint>
#include <memory>

#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_get_spinbutton.h"

namespace zy {

class XbpSpinbuttonColumn : public XbpGetColumn {
  public:
    using XbpGetColumn::XbpGetColumn;
    XBP_CLASS(XbpSpinbuttonColumn, XbpGetColumn);

    // The limits; at once on the spin button when it exists, else when it is made.
    XbpSpinbuttonColumn& setNumLimits(std::int64_t nMin, std::int64_t nMax);
    std::pair<std::int64_t, std::int64_t> numLimits() const { return aMinMax; }

    std::shared_ptr<XbpGetSpinbutton> spinButton() const { return spinbutton; }
    std::shared_ptr<xpp::XbpWindow> editorWindow() const override { return spinbutton; }

    // Makes the spin button in the cell area, bound to the column's data link, with the limits.
    void createXbp() override;

  protected:
    xpp::DataBound& editorData() const override { return *spinbutton; }
    // The spin button goes to its lower limit with its whole text marked, so the first key typed replaces it.
    void clearEditor() override;
    // The whole number is marked, so that the first digit typed replaces it however the cell was reached.
    void editorOpened() override;
    void releaseEditor() override;
    // A number typed past the limits is refused, as a number too wide for its field is: the spin button
    // goes back to the value it was loaded with, the user is told, and nothing is stored.
    void storeChanged(int nRowPos) override;

    std::pair<std::int64_t, std::int64_t> aMinMax{0, 99999};
    std::shared_ptr<XbpGetSpinbutton> spinbutton;
};

}  // namespace zy
