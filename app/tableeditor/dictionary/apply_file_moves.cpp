/*
 * Keeps a stack of the renames that succeeded, which undo() empties from the top and the
 * destructor undoes if keep() has not cleared it.
 */
#include "app/tableeditor/dictionary/apply_file_moves.h"

#include "app/common/utilities.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/value/value.h"

namespace zy {

ApplyFileMoves::~ApplyFileMoves() {
    undo();
}

std::string ApplyFileMoves::move(const std::string& from, const std::string& to, const std::string& failure) {
    if (xpp::fRename(from, to) == -1) return failure + Ntrim(xpp::Value(xpp::fError())) + " occured";
    done_.push_back({from, to});
    return {};
}

std::vector<std::string> ApplyFileMoves::undo() {
    std::vector<std::string> failures;
    while (!done_.empty()) {
        // With CUST.DBF moved to CUST.DBF~ and then CUST~.DBF to CUST.DBF, the new file must give
        // up the name before the original returns.
        const Step step = done_.back();
        // Removed before the attempt, so a failed rename is reported once and not retried by the
        // destructor.
        done_.pop_back();
        if (xpp::fRename(step.to, step.from) == -1)
            failures.push_back("Couldn't put " + xpp::shownDiskName(step.from) + " back, it was left as " +
                               xpp::shownDiskName(step.to) + " (error " + Ntrim(xpp::Value(xpp::fError())) +
                               ")");
    }
    return failures;
}

}  // namespace zy
