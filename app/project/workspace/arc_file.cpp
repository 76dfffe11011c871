/*
 * Finds the arc file of the current project, creates it if the user agrees, and hands it to an
 * outside program. OpenArc derives the name from the PROJECT row, checks the disk, writes the
 * starting text when needed and then waits for the program to end before it returns the focus.
 */
#include "app/project/workspace/arc_file.h"

#include <stdlib.h>

#include "app/common/area_scope.h"
#include "app/project/workspace/tool_start.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/process.h"
#include "platform/value/text.h"

namespace zy {

namespace {

const char* const kVariables = "Set ZYUTILITY_NOTEPAD, VISUAL or EDITOR to the program that opens arc files.";

// The notepad program from the environment; empty when none of the variables is set.
std::string NotepadProgram() {
    // The first variable with a non-blank value wins: a VISUAL of blanks is passed over and EDITOR
    // is used.
    for (const char* name : {"ZYUTILITY_NOTEPAD", "VISUAL", "EDITOR"}) {
        const char* value = ::getenv(name);
        if (value != nullptr && !xpp::alltrim(value).empty()) return xpp::alltrim(value);
    }
    return {};
}

void RunNotepad(const std::string& path) {
    const std::string program = NotepadProgram();
    if (program.empty()) {
        xpp::msgBox("No program to open " + path + "\n" + kVariables);
        return;
    }
    // The whole trimmed variable goes in as the program name, so it is not split into a program
    // and options.
    if (xpp::runProgram(
            {.argv = {program, xpp::diskPath(path)}, .wait = true, .workDir = {}, .outputFile = {}}) < 0)
        xpp::msgBox("Could not start " + program + ": " + xpp::osErrorText(xpp::fError()) + "\n" +
                    kVariables);
}

}  // namespace

std::string ArcFileName(const std::string& projectName) {
    std::string name = xpp::alltrim(projectName);
    if (xpp::upper(name).find(".EXE") != std::string::npos)
        name.resize(name.size() >= 4 ? name.size() - 4 : 0);
    return name + ".arc";
}

std::string ArcFileText(const std::string& projectName) {
    return "/*    Arc File\r\n      Project:" + projectName + "\r\n*/\r\n";
}

void OpenArc(const std::string& workPath, const xpp::XbpWindowRef& o) {
    std::string projectName;
    {
        // The name is copied inside this block, so the scope has ended before the question box and
        // the wait for the program.
        AreaScope project("PROJECT");
        projectName = xpp::fieldGet("NAME").str();
    }
    const std::string name = ArcFileName(projectName);
    const std::string path = WithSeparator(xpp::alltrim(workPath)) + name;
    if (!xpp::file(xpp::diskPath(path))) {
        if (xpp::confirmBox(o, "Arc File " + name + " does not exist. Create?", "New Arc", xpp::MBOX_YESNO,
                            xpp::MBOX_ICON_QUESTION) != xpp::MBOX_RET_YES)
            return;
        // A failed write stops here, so the program is not started on a missing file.
        if (!WriteOrSay(path, ArcFileText(projectName))) return;
    }
    // An arc file found in another letter case is opened by its name on disk.
    RunNotepad(xpp::resolvedText(path));
    xpp::setAppFocus(o);
}

}  // namespace zy
