#include "app/shell/directory_functions.h"

#include <mutex>

#include "app/common/path_fit.h"
#include "app/filetools/new_directory.h"
#include "app/forms/controls.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The folder of the last file FindFile chose. Program-wide: every caller of FindFile, in any window,
// starts where the last one ended.
struct LastFolder {
    std::mutex mu;
    std::string path;
};
LastFolder& lastFolder() {
    static LastFolder folder;
    return folder;
}

}  // namespace

bool MakeADir(const xpp::XbpWindowRef& o, const std::string& cDir) {
    auto window = std::make_shared<NewDirectory>(o);
    window->create();
    window->DirName->setData(cDir);
    // The new directory's path is typed after the folder it lies in.
    kit::CaretAtEnd(*window->DirName);
    return true;
}

void FindFile(const std::shared_ptr<xpp::XbpSle>& oSLE, const std::string& cTitle,
              const std::string& cFilter) {
    xpp::XbpFileDialog dialog;
    // The folder chosen last, else the current directory; the dialog gets it, the process keeps its own.
    dialog.startFolder = LastPath();
    if (dialog.startFolder.empty()) dialog.startFolder = xpp::currentDirectory();
    dialog.title = cTitle;
    dialog.create();
    const xpp::Value chosen = dialog.open(cFilter, true, false);
    // A path too long for the field is told and not taken: cut, it would name another file.
    if (chosen.isString() && !chosen.str().empty() && (!oSLE || FitsFieldOrSay(*oSLE, chosen.str()))) {
        {
            auto& last = lastFolder();
            std::lock_guard lock(last.mu);
            last.path = xpp::dirOf(xpp::nativePath(chosen.str()));
        }
        if (oSLE) oSLE->setData(chosen.str());
    }
    dialog.destroy();
    if (oSLE) xpp::setAppFocus(oSLE);
}

std::string LastPath() {
    auto& last = lastFolder();
    std::lock_guard lock(last.mu);
    return last.path;
}

bool MoveAFile(const std::string& cSrc, const std::string& cTarget) {
    return xpp::moveFile(xpp::alltrim(cSrc), xpp::alltrim(cTarget)) == 0;
}

}  // namespace zy
