/*
 * Shows modal boxes through confirmBox, reading the focus before the box opens and setting it
 * again afterwards. Errm and Inform let a run-time error pass to the caller, while YesNo catches
 * it.
 */
#include "app/common/message_boxes.h"

#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/error.h"

namespace zy {

void Errm(const std::string& cMessage, const std::optional<std::string>& cTitle) {
    // The focus has to be read before the box opens and takes it.
    const auto focus = xpp::setAppFocus();
    xpp::confirmBox(xpp::setAppWindow(), cMessage, cTitle.value_or("Error!"), xpp::MBOX_OK,
                    xpp::MBOX_ICON_EXCLAMATION + xpp::MBOX_MODAL_FLAG);
    xpp::setAppFocus(focus);
}

void Inform(const std::string& cMessage, const std::string& cTitle) {
    const auto focus = xpp::setAppFocus();
    xpp::confirmBox(xpp::setAppWindow(), cMessage, cTitle, xpp::MBOX_OK,
                    xpp::MBOX_ICON_INFORMATION + xpp::MBOX_MODAL_FLAG);
    xpp::setAppFocus(focus);
}

bool YesNo(const std::string& cMessage, const std::optional<std::string>& cTitle) {
    bool result = false;
    try {
        const auto focus = xpp::setAppFocus();
        const int answer = xpp::confirmBox(xpp::setAppWindow(), cMessage + "?", cTitle.value_or(""),
                                           xpp::MBOX_YESNO, xpp::MBOX_ICON_QUESTION + xpp::MBOX_MODAL_FLAG);
        // Stored before the focus is restored, so a Yes still counts when restoring the focus
        // breaks off.
        result = answer == xpp::MBOX_RET_YES;
        xpp::setAppFocus(focus);
    } catch (const xpp::BreakException&) {
        // A question that could not be asked is not answered Yes; the handler told of the error.
    }
    return result;
}

}  // namespace zy
