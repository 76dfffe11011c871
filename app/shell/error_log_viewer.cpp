/*
 * Connects the two buttons of the layout to the loading of their logs. Each handler passes its
 * file name and notice to LoadLog, which replaces the text area's content.
 */
#include "app/shell/error_log_viewer.h"

#include "platform/gui/typed_callback.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"

namespace zy {

void Error_log::createLayout() {
    Error_log_Layout::createLayout();
    // Binding has to follow the base call, which creates the buttons.
    xpp::on(XPPERROR, &xpp::XbpPushButton::activate, &Error_log::LoadXppErr);
    xpp::on(XppFatal, &xpp::XbpPushButton::activate, &Error_log::LoadXppFatal);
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
    // "logs" becomes "logs/", while "logs/" and an empty folder stay as they are.
    if (!dir.empty() && !xpp::isPathSeparator(dir.back())) dir += '/';
    const std::string path = dir + fileName;
    ErrDisplay->setData(xpp::file(path) ? xpp::memoRead(path) : notice);
}

}  // namespace zy
