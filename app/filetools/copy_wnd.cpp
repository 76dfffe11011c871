#include "app/filetools/copy_wnd.h"

#include <filesystem>

#include "app/filetools/file_list.h"
#include "app/filetools/safe_copy.h"
#include "app/forms/controls.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

using namespace xpp;

void Copy_WND::createLayout() {
    Copy_WND_Layout::createLayout();
    FileToolWindow::createLayout();
    on(StarCopy, &XbpPushButton::activate, &Copy_WND::DoCopy);
    on(DestinationFind, &XbpPushButton::activate, [](Copy_WND& w) { w.dirsel(w.DestinationDir); });
    on(DestinationDir, &XbpWindow::killInputFocus, [](Copy_WND& w) {
        if (!w.DestinationDir->editBuffer().empty()) w.ChkDest();
    });
}

void Copy_WND::create() {
    Copy_WND_Layout::create();
    DestinationDir->setData(shownDiskName(currentDirectory()));
    ChkDest();
    Filefilter->setData(std::string("*.*"));
    // The destination is extended to the folder the files go to.
    kit::CaretAtEnd(*DestinationDir);
    show();
}

void Copy_WND::ChkDest() {
    const std::string dir = WithClosingSlash(DestinationDir->editBuffer());
    if (!dir.empty() && alltrim(DestinationDir->editBuffer()) != dir) DestinationDir->setData(dir);
}

std::vector<std::string> Copy_WND::GetArray() const {
    return TrimmedItems(*ListBox2);
}

bool Copy_WND::CopyOne(const std::string& name) {
    // The fields and the lists hold the program's text; the files are reached as the file system spells them.
    const std::string source = diskPath(ListedDir() + name);
    if (!file(source)) return false;
    const std::string destText = DestinationDir->editBuffer();
    // The copy keeps the name it has on disk: a file whose name differs only in letter case is another file.
    const std::string target = diskPath(WithClosingSlash(destText)) + toDiskName(name);
    if (IsSameFile(source, target)) return false;  // a file copied onto itself would be lost
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        const int answer = confirmBox({}, "Overwrite " + alltrim(destText) + name + "?", "Overwrite File",
                                      MBOX_YESNO, MBOX_MODAL_FLAG | MBOX_ICON_QUESTION);
        if (answer != MBOX_RET_YES) return false;
    }
    std::string why;
    if (SafeCopyFile(source, target, why)) return true;
    msgBox("Could not copy " + shownDiskName(source) + " to " + shownDiskName(target) + ": " + why,
           "Copy Failed");
    return false;
}

void Copy_WND::DoCopy() {
    int count = 0;
    for (const std::string& name : GetArray())
        if (!name.empty() && CopyOne(name)) ++count;
    msgBox(CountMessage(count, " Files Copied"));
    ListBox2->clear();
}

}  // namespace zy
