#include "app/project/workspace/editor_launch.h"

#include "app/project/workspace/psycho_path.h"
#include "app/project/workspace/tool_start.h"
#include "platform/gui/caption_text.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Drops the marks around `name` when it stands between `open` and `close` ("\"A.CH\"", "[A.CH]"); a mark
// inside a name ("IT'S.PRG") is part of it.
void Unwrap(std::string& name, char open, char close) {
    if (name.size() >= 2 && name.front() == open && name.back() == close)
        name = name.substr(1, name.size() - 2);
}

bool ToolMissing(const std::string& tool) {
    if (!ToolGivenByPath(tool) || xpp::file(xpp::diskPath(tool))) return false;
    xpp::msgBox("Could not find Editor\n" + tool + "\nPlease Enter full path name in Setup");
    return true;
}

// The folder that holds `name`: `cPath` when it is there, else the INCLUDE folder that holds it; empty
// after the message when neither does.
std::string FolderOf(const std::string& name, const std::string& cPath) {
    if (xpp::file(xpp::diskPath(cPath + name))) return cPath;
    std::string found = PsychoPath(name);
    if (found.empty()) xpp::msgBox("Could not find " + name + " on path!");
    return found;
}

}  // namespace

bool RunEditorFromMenu(int I, const xpp::XbpMenuBase& oMenu, const std::string& cPath) {
    const std::string editor = SettingsText("EDITOR");
    if (ToolMissing(editor)) return false;
    std::string name = xpp::alltrim(xpp::captionText(oMenu.getItem(I).caption));
    Unwrap(name, '"', '"');
    Unwrap(name, '\'', '\'');
    Unwrap(name, '[', ']');
    const std::string dir = FolderOf(name, WithSeparator(cPath));
    if (dir.empty()) return false;
    return StartTool({editor, dir + name});
}

bool RunFDFromMenu(int I, const xpp::XbpMenuBase& oMenu, const std::string& cPath) {
    const std::string designer = SettingsText("FORMDESIGN");
    if (ToolMissing(designer)) return false;
    std::string name = xpp::alltrim(xpp::captionText(oMenu.getItem(I).caption));
    Unwrap(name, '"', '"');
    const std::string dir = FolderOf(name, WithSeparator(cPath));
    if (dir.empty()) return false;
    return RunFdBatch(dir, "Start \"" + designer + "\" \"" + xpp::resolvedText(dir + name) + "\"");
}

}  // namespace zy
