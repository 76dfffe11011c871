/*
 * Shows one of two run-time error logs in a text area that takes no typing. The base class builds
 * the controls, createLayout gives the two buttons their actions, and both actions end in LoadLog,
 * which puts either the file's text or a notice into ErrDisplay. WorkDir is looked at on each
 * press, so a change takes effect at the next one.
 */
#include "app/shell/error_log.h"

#include "platform/gui/typed_callback.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"

namespace zy {

Error_log::Error_log(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos, xpp::Size aSize,
                     xpp::PresParams aPP, bool lVisible)
    : Error_log_Layout(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPP), lVisible) {
    moveWithOwner = true;
    border = xpp::DLG_BORDER_FIXED;
    taskList = false;
    maxButton = false;
}

void Error_log::createLayout() {
    Error_log_Layout::createLayout();
    XPPERROR->activate = [this](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) { LoadXppErr(); };
    XppFatal->activate = [this](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {
        LoadXppFatal();
    };
    ErrDisplay->setEditable(false);
}

void Error_log::create() {
    Error_log_Layout::create();
    show();
}

void Error_log::LoadXppErr() {
    LoadLog("Xpperror.log", "No Current XppError.log file!");
}

void Error_log::LoadXppFatal() {
    LoadLog("XppFatal.log", "No Current XppFatal.log file!");
}

void Error_log::LoadLog(const std::string& fileName, const std::string& notice) {
    std::string dir = WorkDir;
    // An empty WorkDir must get no separator: "/" in front would turn the relative name into one
    // in the root directory.
    if (!dir.empty() && !xpp::isPathSeparator(dir.back())) dir += '/';
    const std::string path = dir + fileName;
    ErrDisplay->setData(xpp::file(path) ? xpp::memoRead(path) : notice);
}

}  // namespace zy
