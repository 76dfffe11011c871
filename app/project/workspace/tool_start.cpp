/*
 * Starts outside programs, either straight from an argument vector or through a batch file first
 * written into the target folder. Names are converted to the file system's spelling just before
 * use, while messages keep the unconverted ones. Failures are shown to the user here, so callers
 * get only a bool.
 */
#include "app/project/workspace/tool_start.h"

#include "app/common/area_scope.h"
#include "app/common/refused_file.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/batch_runner.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/process.h"
#include "platform/sys/whole_write.h"
#include "platform/value/text.h"

namespace zy {

std::string WriteFailure(const std::string& path, int error) {
    return WriteFailureText(path, error);
}

bool ToolGivenByPath(const std::string& tool) {
    return tool.find('/') != std::string::npos || tool.find('\\') != std::string::npos;
}

std::string SettingsText(const std::string& field) {
    AreaScope settings("SETTINGS");
    return xpp::alltrim(xpp::fieldGet(field).str());
}

std::string WithSeparator(std::string dir) {
    if (dir.empty() || !xpp::isPathSeparator(dir.back())) dir += '/';
    return dir;
}

bool StartTool(std::vector<std::string> argv) {
    if (argv.empty()) return false;
    if (argv.front().empty()) argv.front() = "xdg-open";
    // Copied before the loop respells the arguments and the vector is moved away, so the failure
    // message can still name the tool.
    const std::string program = argv.front();
    // The test is for a slash anywhere, so an argument such as "/x" also goes through diskPath.
    for (std::string& arg : argv) arg = ToolGivenByPath(arg) ? xpp::diskPath(arg) : xpp::toDiskName(arg);
    if (xpp::runProgram({.argv = std::move(argv), .wait = false, .workDir = {}, .outputFile = {}}) >= 0)
        return true;
    xpp::msgBox("Could not start " + program + ": " + xpp::osErrorText(xpp::fError()));
    return false;
}

std::string FdBatchText(const std::string& dir, const std::string& startLine) {
    // "X:\APP\" splits into "X:" and "\APP\"; "/home/a/" has no drive, so the batch text starts
    // with a blank line.
    const bool drive =
        dir.size() >= 2 && xpp::asciiUpper(dir[0]) >= 'A' && xpp::asciiUpper(dir[0]) <= 'Z' && dir[1] == ':';
    const std::string first = drive ? dir.substr(0, 2) : std::string();
    const std::string rest = drive ? dir.substr(2) : dir;
    return first + "\r\n" + "CD \"" + rest + "\"\r\n" + startLine + "\r\n";
}

bool WriteOrSay(const std::string& path, const std::string& text) {
    if (xpp::writeWhole(xpp::diskCreationPath(path), text)) return true;
    xpp::msgBox("Could not write " + path + ": " + WriteFailure(path, xpp::fError()));
    return false;
}

bool RunFdBatch(const std::string& dir, const std::string& startLine) {
    // `dir` must already end in a separator: "X:\APP" would give "X:\APPFD.BAT".
    const std::string batch = dir + "FD.BAT";
    // Stopping here keeps an older FD.BAT from being run in place of the new text.
    if (!WriteOrSay(batch, xpp::toDiskName(FdBatchText(dir, startLine)))) return false;
    const xpp::BatchResult result =
        xpp::runBatch({.file = xpp::diskPath(batch), .wait = false, .workDir = {}});
    if (result.ok) return true;
    xpp::msgBox(batch + " line " + std::to_string(result.line) + ": " + result.message);
    return false;
}

}  // namespace zy
