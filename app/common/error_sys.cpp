#include "app/common/error_sys.h"

#include <string>
#include <vector>

#include "app/common/app_type.h"
#include "app/common/call_stack.h"
#include "app/common/damaged_file.h"
#include "app/common/error_log_file.h"
#include "app/common/error_message.h"
#include "app/common/utilities.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/action_break.h"
#include "platform/sys/os_error.h"
#include "platform/sys/program_exit.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

bool lastArgumentIsZero(const xpp::Error& e) {
    if (!e.args.isArray() || e.args.arr()->empty()) return false;
    const Value& last = e.args.arr()->back();
    return last.isNumber() && last.num() == 0;
}

// The first silent answer that matches, or NIL.
Value silentAnswer(const xpp::Error& e) {
    if (e.genCode == xpp::XPP_ERR_ZERODIV) return Value(0);
    if (e.genCode == xpp::XPP_ERR_NUM_INVALID) {
        const bool divides = xpp::contains("/", e.operation) || xpp::contains("%", e.operation);
        return divides && lastArgumentIsZero(e) ? Value(0) : Value();
    }
    if (e.genCode == xpp::XPP_ERR_OPEN && e.osCode == 32 && e.canDefault) return Value(false);
    if (e.genCode == xpp::XPP_ERR_APPENDLOCK && e.canDefault) return Value(false);
    return {};
}

[[noreturn]] void logAndQuit(const xpp::Error& e) {
    ErrorLog(e, 2);
    xpp::errorLevel(1);
    xpp::quit();
}

Value textModePath(const xpp::ErrorRef& oError, const std::string& cMessage) {
    if (!xpp::setAppWindow()) logAndQuit(*oError);
    std::vector<std::string> captions = {"Cancel", "Exit with LOG file"};
    if (oError->canRetry) captions.push_back("Retry");
    if (oError->canDefault) captions.push_back("Ignore");
    int choice = 0;
    while (choice == 0) choice = xpp::alert(cMessage, captions);
    const std::string& chosen = captions.at(std::size_t(choice - 1));
    if (chosen == "Ignore") return Value(false);
    if (chosen == "Retry") return Value(true);
    if (chosen == "Cancel") xpp::breakTold(Value(oError));
    logAndQuit(*oError);
}

int buttonSet(const xpp::Error& e) {
    if (e.canDefault) return e.canRetry ? xpp::MBOX_ABORTRETRYIGNORE : xpp::MBOX_OKCANCEL;
    return e.canRetry ? xpp::MBOX_RETRYCANCEL : xpp::MBOX_OK;
}

int icon(const xpp::Error& e) {
    switch (e.severity) {
        case 3:
        case 2:
            return xpp::MBOX_ICON_STOP;
        case 1:
            return xpp::MBOX_ICON_EXCLAMATION;
        default:
            return xpp::MBOX_ICON_INFORMATION;
    }
}

Value guiPath(const xpp::ErrorRef& oError, std::string cMessage) {
    for (const auto& level : CallStack("zy::StandardEH", 1)) {
        cMessage += ";Called from " + xpp::rtrim(level.name) + "(" + Ntrim(Value(level.line)) + ")";
    }
    const std::string caption = "Xbase++ Error Message";
    const int answer = xpp::confirmBox(nullptr, xpp::strtran(cMessage, ";", "\r"), caption,
                                       buttonSet(*oError), icon(*oError) + xpp::MBOX_MODAL_FLAG);
    if (answer == xpp::MBOX_RET_RETRY) return Value(true);
    if (answer == xpp::MBOX_RET_IGNORE) return Value(false);
    if (answer == xpp::MBOX_RET_CANCEL) {
        const int confirm = xpp::confirmBox(nullptr, "Exit with LOG file", caption, xpp::MBOX_YESNO,
                                            xpp::MBOX_ICON_EXCLAMATION + xpp::MBOX_MODAL_FLAG);
        if (confirm != xpp::MBOX_RET_YES) xpp::breakTold(Value(oError));
    }
    logAndQuit(*oError);
}

// The handler's text of an error: its message and, for an error of the system, the system's word on it.
std::string HandlerText(const xpp::Error& e) {
    std::string cMessage = ErrorMessage(e);
    if (e.osCode != 0) {
        cMessage +=
            ";Operating system error : " + Ntrim(Value(e.osCode)) + ";" + xpp::dosErrorMessage(e.osCode);
    }
    return cMessage;
}

// An error that ended an action without anybody telling of it, shown as the handler shows it, with OK alone:
// the action is over, there is nothing to retry or ignore.
bool TellUntoldBreak(const xpp::ErrorRef& oError) {
    const std::string cMessage = HandlerText(*oError);
    if (AppType() == kAppTypeGui) {
        xpp::confirmBox(nullptr, xpp::strtran(cMessage, ";", "\r"), "Xbase++ Error Message", xpp::MBOX_OK,
                        icon(*oError) + xpp::MBOX_MODAL_FLAG);
        return true;
    }
    if (!xpp::setAppWindow()) return false;
    xpp::alert(cMessage, {"OK"});
    return true;
}

}  // namespace

void ErrorSys() {
    const Value block = xpp::makeBlock(
        [](std::span<const Value> a) -> Value {
            auto e = a.empty() ? nullptr : a[0].as<xpp::Error>();
            if (!e) return Value();
            return StandardEH(e);
        },
        "{|e| StandardEH(e)}");
    xpp::setDefaultErrorBlock(block);
    xpp::errorBlock(block);
    xpp::setBreakTeller(TellUntoldBreak);
}

Value StandardEH(const xpp::ErrorRef& oError) {
    if (Value silent = silentAnswer(*oError); !silent.isNil()) return silent;
    std::string cMessage = HandlerText(*oError);
    if (AppType() == kAppTypeGui) {
        // No answer of the box lets the program go on; a file's contents must not end it: the damage is told
        // and the command that met it ends.
        if (IsUnanswerableDamage(*oError)) {
            xpp::msgBox(DamagedFileText(*oError));
            xpp::breakTold(Value(oError));
        }
        // A damaged memo that no run took: its default would read it as empty and let a command go on as if
        // it were; the command ends on it.
        if (const auto text = DamagedMemoText(*oError, MemoMet::Stopped)) {
            xpp::msgBox(*text);
            xpp::breakTold(Value(oError));
        }
        return guiPath(oError, cMessage);
    }
    return textModePath(oError, cMessage);
}

}  // namespace zy
