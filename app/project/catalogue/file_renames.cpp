/*
 * Renames or erases a group of files and reports the failures in one message box. A rename stops
 * at the first refusal and undoes what it did; an erase carries on through the list.
 */
#include "app/project/catalogue/file_renames.h"

#include "platform/gui/msg_box.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"

namespace zy {

namespace {

std::string ErrorSuffix() {
    return ": " + xpp::osErrorText(xpp::fError());
}

}  // namespace

bool RenameAll(const std::vector<FileRename>& renames) {
    std::size_t done = 0;
    for (; done < renames.size(); ++done)
        if (xpp::fRename(renames[done].from, renames[done].to) != 0) break;
    if (done == renames.size()) return true;

    // The text is built before the undo starts, since later renames would replace the error that
    // fError reports.
    std::string message =
        "ERROR- Could not rename " + renames[done].from + " to " + renames[done].to + ErrorSuffix() + ".";
    // With three files and the third refused, done is 2, so entries 1 and 0 are put back.
    while (done > 0) {
        --done;
        if (xpp::fRename(renames[done].to, renames[done].from) != 0)
            message += "\nERROR- Could not put back " + renames[done].from + ": it is left as " +
                       renames[done].to + ErrorSuffix() + ".";
    }
    xpp::msgBox(message);
    return false;
}

bool EraseAll(const std::vector<std::string>& files) {
    std::string message;
    // A file that does not exist counts as erased.
    for (const auto& f : files)
        if (xpp::file(f) && xpp::fErase(f) != 0)
            message += (message.empty() ? "" : "\n") + std::string("ERROR- Could not erase ") + f +
                       ErrorSuffix() + ".";
    if (message.empty()) return true;
    xpp::msgBox(message);
    return false;
}

}  // namespace zy
