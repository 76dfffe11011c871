/*
 * Erases the files named in the window's right-hand list. The list holds bare names; GetArray()
 * joins them to the listed folder, in the disk's spelling, when DoDel() runs. DoDel() then counts
 * the successes, reports them and empties the list.
 */
#include "app/filetools/delete_wnd.h"

#include "app/filetools/file_list.h"
#include "app/forms/controls.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy {

using namespace xpp;

void Delete_WND::createLayout() {
    Delete_WND_Layout::createLayout();
    FileToolWindow::createLayout();
    // StarDel has to exist before it can be bound, so the layout runs first.
    on(StarDel, &XbpPushButton::activate, &Delete_WND::DoDel);
}

void Delete_WND::create() {
    Delete_WND_Layout::create();
    std::string cwd = currentDirectory();
    if (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
    SourceDir->setData(shownDiskName(cwd));
    FileFilter->setData(std::string("*.*"));
    // The folder is extended to the one whose files go.
    kit::CaretAtEnd(*SourceDir);
    show();
}

std::vector<std::string> Delete_WND::GetArray() const {
    std::vector<std::string> paths;
    // Without a listed folder a bare name would be looked up in the current directory, so no path
    // is given.
    if (ListedDir().empty()) return paths;
    for (const std::string& name : TrimmedItems(*ListBox2))
        if (!name.empty()) paths.push_back(diskPath(ListedDir() + name));  // as the file system spells it
    return paths;
}

void Delete_WND::DoDel() {
    int count = 0;
    // fErase gives 0 on success. A file that is gone or cannot be erased is not counted, yet its
    // name leaves the list with the others.
    for (const std::string& path : GetArray())
        if (file(path) && fErase(path) == 0) ++count;
    msgBox(CountMessage(count, " Files Deleted"));
    ListBox2->clear();
}

}  // namespace zy
