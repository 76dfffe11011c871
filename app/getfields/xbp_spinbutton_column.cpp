/*
 * Gives a whole-number column its editor, a spin button kept in `spinbutton` from createXbp until
 * releaseEditor. The limits live in aMinMax, so they can be set before or after it exists. On
 * storing, a number typed beyond them ends here; anything else goes on to the base class.
 */
#include "app/getfields/xbp_spinbutton_column.h"

#include "app/common/message_boxes.h"

namespace zy {

XbpSpinbuttonColumn& XbpSpinbuttonColumn::setNumLimits(std::int64_t nMin, std::int64_t nMax) {
    aMinMax = {nMin, nMax};
    if (spinbutton) spinbutton->setNumLimits(nMin, nMax);
    return *this;
}

void XbpSpinbuttonColumn::createXbp() {
    auto area = dataArea();
    auto spin =
        std::make_shared<XbpGetSpinbutton>(area, area, xpp::Point{}, xpp::Size{}, xpp::PresParams{}, false);
    spin->controller = self<XbpGetColumn>();
    spin->dataLink = dataLink;
    spin->create();
    spin->setNumLimits(aMinMax.first, aMinMax.second);
    spinbutton = std::move(spin);
}

namespace {
constexpr int kCtrlA = 1;  // select all
}  // namespace

void XbpSpinbuttonColumn::clearEditor() {
    spinbutton->clear();
    spinbutton->applyKey(kCtrlA);
}

void XbpSpinbuttonColumn::editorOpened() {
    spinbutton->applyKey(kCtrlA);
}

void XbpSpinbuttonColumn::storeChanged(int nRowPos) {
    if (spinbutton) {
        if (const auto typed = spinbutton->typedBeyondLimits()) {
            spinbutton->undo();
            Errm(*typed + " does not fit " + headingText() + ": nothing was stored");
            return;
        }
    }
    XbpGetColumn::storeChanged(nRowPos);
}

void XbpSpinbuttonColumn::releaseEditor() {
    if (!spinbutton) return;
    // The link to the column is cut before the window is destroyed, so a focus loss during
    // destruction finds no column to store into.
    spinbutton->controller.reset();
    if (spinbutton->status() == xpp::XBP_STAT_CREATE) spinbutton->destroy();
    spinbutton.reset();
}

}  // namespace zy
