/*
 * Words the refusal of text the code page cannot hold and shows it in a box.
 */
#include "platform/gui/unheld_text.h"

#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/disk_name.h"

namespace xpp {

std::string unheldTextMessage(std::string_view letters, bool pasted) {
    return std::string(pasted ? "Nothing was pasted" : "Nothing was typed") + ": the table's code page (" +
           std::string(kTextCodePage) + ") cannot hold " + std::string(letters) + ".";
}

void tellUnheldText(const XbpWindowRef& field, std::string_view letters, bool pasted) {
    // Taken before the box opens, so that the focus can be put back after the answer; null leaves
    // it alone.
    const XbpWindowRef focus = setAppFocus();
    confirmBox(field, unheldTextMessage(letters, pasted), {}, MBOX_OK, MBOX_ICON_EXCLAMATION);
    if (focus) setAppFocus(focus);
}

}  // namespace xpp
