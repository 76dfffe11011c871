#include "app/filetools/delete_wnd.h"

#include "app/common/focus_owner.h"
#include "app/filetools/file_list.h"
#include "app/filetools/tool_dir_picker.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy {

using namespace xpp;

Delete_WND::Delete_WND(XbpPartRef oParent, XbpPartRef oOwner, Point aPos, Size aSize, PresParams aPP,
                       bool lVisible)
    : Delete_WND_Layout(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPP), lVisible) {
    SetCloseToOwner(*this);
    moveWithOwner = true;
    border = DLG_BORDER_FIXED;
    taskList = false;
    maxButton = false;
}

void Delete_WND::createLayout() {
    Delete_WND_Layout::createLayout();
    on(CopyButton, &XbpPushButton::activate, &Delete_WND::movetosel);
    on(StarDel, &XbpPushButton::activate, &Delete_WND::DoDel);
    on(UnCopyButton, &XbpPushButton::activate, &Delete_WND::movetodir);
    on(SourceFind, &XbpPushButton::activate, [](Delete_WND& w) { w.dirsel(w.SourceDir); });
    on(SourceDir, &XbpWindow::killInputFocus, [](Delete_WND& w) {
        if (!w.SourceDir->editBuffer().empty()) w.getdir();
    });
    on(FileFilter, &XbpWindow::killInputFocus, [](Delete_WND& w) {
        if (w.FileFilter->editBuffer().empty()) w.FileFilter->setData(std::string("*.*"));
        if (!w.SourceDir->editBuffer().empty()) w.getdir();
    });
}

void Delete_WND::create() {
    Delete_WND_Layout::create();
    std::string cwd = currentDirectory();
    if (cwd.size() > 1 && cwd.back() == '/') cwd.pop_back();
    SourceDir->setData(cwd);
    FileFilter->setData(std::string("*.*"));
    show();
}

void Delete_WND::movetosel() {
    MoveMarked(*ListBox1, *ListBox2);
}
void Delete_WND::movetodir() {
    MoveMarked(*ListBox2, *ListBox1);
}

void Delete_WND::getdir() {
    if (std::string dir = ListFolder(*SourceDir, FileFilter->editBuffer(), *ListBox1, *ListBox2);
        !dir.empty())
        listedDir_ = std::move(dir);
}

std::shared_ptr<XbpDialog> Delete_WND::dirsel(const std::shared_ptr<XbpSle>& oField) {
    return OpenSourcePicker(*this,
                            std::make_shared<XbpDialog>(XbpPartRef{}, selfRef(), ToolPickerPos(),
                                                        Size{300, 360}, PresParams{}, true),
                            oField);
}

std::vector<std::string> Delete_WND::GetArray() const {
    std::vector<std::string> paths;
    if (listedDir_.empty()) return paths;
    for (const std::string& name : TrimmedItems(*ListBox2))
        if (!name.empty()) paths.push_back(listedDir_ + name);
    return paths;
}

void Delete_WND::DoDel() {
    int count = 0;
    for (const std::string& path : GetArray())
        if (file(path) && fErase(path) == 0) ++count;
    msgBox(CountMessage(count, " Files Deleted"));
    ListBox2->clear();
}

}  // namespace zy
