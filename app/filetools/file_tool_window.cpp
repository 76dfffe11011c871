/*
 * Keeps two lists in step with a source folder and a filter. Leaving either field, or the picker's
 * callback, leads to getdir(), which lists the folder anew and records which one was read. The two
 * move buttons only shift names between the lists, so the recorded folder stays as it is.
 */
#include "app/filetools/file_tool_window.h"

#include "app/filetools/dir_picker.h"
#include "app/filetools/file_list.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"

namespace zy {

using namespace xpp;

void FileToolWindow::createLayout() {
    on(CopyButton, &XbpPushButton::activate, &FileToolWindow::movetosel);
    on(UnCopyButton, &XbpPushButton::activate, &FileToolWindow::movetodir);
    on(SourceFind, &XbpPushButton::activate, [](FileToolWindow& w) { w.dirsel(w.SourceDir); });
    on(SourceDir, &XbpWindow::killInputFocus, [](FileToolWindow& w) {
        if (!w.SourceDir->editBuffer().empty()) w.getdir();
    });
    on(filterField(), &XbpWindow::killInputFocus, [](FileToolWindow& w) {
        if (w.filterField().editBuffer().empty()) w.filterField().setData(std::string("*.*"));
        if (!w.SourceDir->editBuffer().empty()) w.getdir();
    });
}

void FileToolWindow::movetosel() {
    MoveMarked(*ListBox1, *ListBox2);
}

void FileToolWindow::movetodir() {
    MoveMarked(*ListBox2, *ListBox1);
}

void FileToolWindow::getdir() {
    std::vector<std::string> unheld;
    std::string dir = ListFolder(*SourceDir, filterField().editBuffer(), *ListBox1, *ListBox2, &unheld);
    if (dir.empty()) return;
    // The names a listing leaves out are told once, not again each time the same folder is listed.
    const std::string listing = dir + "\n" + filterField().editBuffer();
    // A listing that leaves nothing out forgets the last one told, so names left out later are
    // told again.
    if (unheld.empty())
        toldListing_.clear();
    else if (listing != toldListing_) {
        // Noted before the box opens, so that listing the same folder while it is up does not tell
        // twice.
        toldListing_ = listing;
        msgBox(UnheldNamesText(unheld));
    }
    listedDir_ = std::move(dir);
}

std::shared_ptr<DirPicker> FileToolWindow::dirsel(const std::shared_ptr<XbpSle>& oField) {
    // The picker's callback holds the window weakly: it neither keeps it alive nor reaches it once
    // it is gone.
    const std::weak_ptr<FileToolWindow> weak = self<FileToolWindow>();
    return OpenToolPicker(self<XbpWindow>(), oField, [weak] {
        if (auto w = weak.lock(); w && !w->SourceDir->editBuffer().empty()) w->getdir();
    });
}

}  // namespace zy
