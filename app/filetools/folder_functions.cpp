#include "app/filetools/folder_functions.h"

#include "platform/gui/msg_box.h"
#include "platform/sys/dir_probe.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

std::string WithClosingSeparator(const std::string& cPath) {
    std::string path = xpp::alltrim(cPath);
    if (path.empty() || !xpp::isPathSeparator(path.back())) path += '/';
    return path;
}

bool IsADir(const std::string& cPath, bool lCreate) {
    const std::string path = WithClosingSeparator(cPath);
    if (xpp::probeNewFile(xpp::diskPath(path), kProbeFileName)) return true;
    if (!lCreate) return false;
    if (xpp::confirmBox({}, "Dir " + path + " does not exist. Create?", "New Dir?", xpp::MBOX_YESNO,
                        xpp::MBOX_ICON_QUESTION) != xpp::MBOX_RET_YES)
        return false;
    if (xpp::makeDir(xpp::diskPath(path)) == 0) return true;
    xpp::msgBox("ERROR- Directory not created!");
    return false;
}

bool tdMakeDir(const std::string& cPathDir) {
    return xpp::makeDir(xpp::diskPath(cPathDir)) == 0;
}

}  // namespace zy
