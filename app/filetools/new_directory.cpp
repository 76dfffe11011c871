/*
 * Makes a folder from the name typed in the window. The "Create" button runs Make_it(), which
 * probes the folder and then tries to make it; only a success destroys the window, so after a
 * refusal the text can be corrected. The picker button hands DirName to Set_Dir, which lets a
 * chosen path replace the text.
 */
#include "app/filetools/new_directory.h"

#include "app/filetools/dir_picker.h"
#include "app/filetools/folder_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/dir_probe.h"
#include "platform/sys/disk_name.h"
#include "platform/value/text.h"

namespace zy {

void NewDirectory::createLayout() {
    // Comes first, as it creates the buttons wired below.
    NewDirectory_Layout::createLayout();
    xpp::on(BrowseDir, &xpp::XbpPushButton::activate, [](NewDirectory& w) { Set_Dir(w.DirName); });
    xpp::on(MakeIt, &xpp::XbpPushButton::activate, [](NewDirectory& w) {
        if (w.Make_it()) w.destroy();
    });
}

void NewDirectory::create() {
    NewDirectory_Layout::create();
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

bool NewDirectory::Make_it() {
    const std::string probeDir = WithClosingSeparator(DirName->editBuffer());
    // The probe and the message take the path with its closing separator, the make takes it
    // without: "/a/b/" and "/a/b".
    const std::string newDir = probeDir.substr(0, probeDir.size() - 1);
    if (xpp::probeNewFile(xpp::diskPath(probeDir), kProbeFileName)) {
        xpp::msgBox("Directory allready exists!");
        return false;
    }
    if (!tdMakeDir(newDir)) {
        xpp::msgBox(NotCreatedText(probeDir));
        return false;
    }
    return true;
}

}  // namespace zy
