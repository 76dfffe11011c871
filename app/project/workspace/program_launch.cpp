/*
 * Starts external programs without waiting for them. RunProg and Run_Prog check the path, then
 * hand a start line to RunFdBatch, while RunSetup bypasses the batch and fails silently.
 */
#include "app/project/workspace/program_launch.h"

#include "app/project/workspace/tool_start.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/process.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Only a program given by path is checked here; a bare name passes, and finding it is left to the
// start itself.
bool ProgramMissing(const std::string& program) {
    if (!ToolGivenByPath(program) || xpp::file(xpp::diskPath(program))) return false;
    xpp::msgBox("Could not find Program\n" + program + "\nPlease Enter full path name in Setup");
    return true;
}

}  // namespace

bool RunProg(const std::string& cProg, const std::string& cPath) {
    // `cProg` is a settings field name here, whereas Run_Prog takes the program itself.
    const std::string program = SettingsText(cProg);
    if (program.empty()) {
        xpp::msgBox("No program is set for " + xpp::alltrim(cProg) + "; enter one in Project > Settings.");
        return false;
    }
    if (ProgramMissing(program)) return false;
    return RunFdBatch(cPath, "Start \"" + program + "\"");
}

bool Run_Prog(const std::string& cProg, const std::string& cPath) {
    const std::string program = xpp::alltrim(cProg);
    if (ProgramMissing(program)) return false;
    return RunFdBatch(cPath, "Start " + program + " ");
}

bool RunSetup(const std::string& cEditor) {
    const std::string program = xpp::alltrim(cEditor);
    // Makes the same test as ProgramMissing, but without its message.
    if (ToolGivenByPath(program) && !xpp::file(xpp::diskPath(program))) return false;
    // With no editor given, xdg-open is started. True means only that the start succeeded, since
    // the program's own result is not awaited.
    return xpp::runProgram({.argv = {program.empty()            ? std::string("xdg-open")
                                     : ToolGivenByPath(program) ? xpp::diskPath(program)
                                                                : xpp::toDiskName(program)},
                            .wait = false,
                            .workDir = {},
                            .outputFile = {}}) >= 0;
}

}  // namespace zy
