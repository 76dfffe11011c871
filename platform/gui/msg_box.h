// Message, confirm and alert boxes. A box is modal to its owner's window and blocks only the
// calling thread until it is answered; windows of other threads go on working.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp {

enum MsgBoxButtons : int {
    MBOX_OK = 0,
    MBOX_OKCANCEL = 1,
    MBOX_ABORTRETRYIGNORE = 2,
    MBOX_YESNOCANCEL = 3,
    MBOX_YESNO = 4,
    MBOX_RETRYCANCEL = 5,
};

// Styles: an icon, optionally plus MBOX_MODAL_FLAG (the box is always modal to its owner).
enum MsgBoxStyle : int {
    MBOX_ICON_NONE = 0,
    MBOX_ICON_STOP = 16,
    MBOX_ICON_QUESTION = 32,
    MBOX_ICON_EXCLAMATION = 48,
    MBOX_ICON_INFORMATION = 64,
    MBOX_MODAL_FLAG = 131072,
};

enum MsgBoxAnswer : int {
    MBOX_RET_OK = 1,
    MBOX_RET_CANCEL = 2,
    MBOX_RET_ABORT = 3,
    MBOX_RET_RETRY = 4,
    MBOX_RET_IGNORE = 5,
    MBOX_RET_YES = 6,
    MBOX_RET_NO = 7,
};

// A box with an owner keeps the calling thread's windows from input while it is up (not Qt's modality, which
// would also hold the windows its owner belongs to, of other threads); it carries this property, true.
inline constexpr const char* kModalBoxProperty = "xppModalBox";

// The title of boxes given none.
inline constexpr const char* kDefaultBoxTitle = "ZYUtility";

// CONFIRMBOX(owner, text, title, buttons, style): the answer. Esc or the close box answer with the box's
// escape button (Cancel, No, or its only button). A null owner is the calling thread's application window
// (setAppWindow), if any.
int confirmBox(const XbpWindowRef& owner, const std::string& text, const std::string& title = {},
               int buttons = MBOX_OK, int style = MBOX_ICON_NONE);
// MSGBOX(text [, title]): one OK button, owned by the thread's application window.
void msgBox(const std::string& text, const std::string& title = {});
// ALERT(text, captions): the number of the caption chosen, 0 when dismissed without one.
int alert(const std::string& text, const std::vector<std::string>& captions, const std::string& title = {});

}  // namespace xpp
