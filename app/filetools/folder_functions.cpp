/*
 * Tests folders by trying to put a new file in them, makes folders, and words the reason when
 * making one fails. IsADir runs the whole course: probe, question, make, message. NotCreatedText
 * reads the error code left by the failed make, so it has to be called straight after it.
 */
#include "app/filetools/folder_functions.h"

#include "platform/gui/msg_box.h"
#include "platform/sys/dir_probe.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

std::string WithClosingSeparator(const std::string& cPath) {
    std::string path = xpp::alltrim(cPath);
    // Blank text becomes "/", and testing for it first keeps back() off an empty string.
    if (path.empty() || !xpp::isPathSeparator(path.back())) path += '/';
    return path;
}

std::string NotCreatedText(const std::string& path) {
    // Taken first, before file() below looks at the disk itself.
    const int why = xpp::fError();
    // `path` must end in a separator, as this cuts its last character: "/a/b/" gives "/a/b".
    const std::string folder = path.substr(0, path.size() - 1);
    const std::string parent = xpp::dirOf(folder);
    const std::string lead = "ERROR- Directory not created!\n";
    if (why == 80 || why == 183) {
        // There already, yet refusing the probe file: a file of that name, or a folder the user may not
        // write.
        if (xpp::file(xpp::diskPath(folder)))
            return lead + folder + " is a file, not a folder.\nRename the file, or choose another folder.";
        return lead + path +
               " is there, but takes no new file.\nMake it writable for you, or choose a folder "
               "you may write to.";
    }
    std::string text = lead + path + ": " + xpp::osErrorText(why) + ".\n";
    if (why == 2 || why == 3)
        return text + "Its parent folder " + parent +
               " does not exist: make it first, or choose another folder.";
    if (why == 112 || why == 223)
        return text + "The disk is full: make room on it, or choose another folder.";
    return text + "Make the folder " + parent + " writable for you, or choose a folder you may write to.";
}

bool IsADir(const std::string& cPath, bool lCreate) {
    const std::string path = WithClosingSeparator(cPath);
    // The probe asks for more than existence: a folder that is there but refuses new files fails
    // here too.
    if (xpp::probeNewFile(xpp::diskPath(path), kProbeFileName)) return true;
    if (!lCreate) return false;
    if (xpp::confirmBox({}, "Dir " + path + " does not exist. Create?", "New Dir?", xpp::MBOX_YESNO,
                        xpp::MBOX_ICON_QUESTION) != xpp::MBOX_RET_YES)
        return false;
    if (xpp::makeDir(xpp::diskPath(path)) == 0) return true;
    xpp::msgBox(NotCreatedText(path));
    return false;
}

// Shows no message; a caller that gets false can pass the folder to NotCreatedText at once.
bool tdMakeDir(const std::string& cPathDir) {
    return xpp::makeDir(xpp::diskPath(cPathDir)) == 0;
}

}  // namespace zy
