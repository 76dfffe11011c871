#include "app/tableeditor/dictionary/apply_file_moves.h"

#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/value/value.h"

namespace zy {

ApplyFileMoves::~ApplyFileMoves() {
    if (done_.empty()) return;
    try {
        undo();
    } catch (...) {
        // A message box that cannot be shown while unwinding: the files stay where undo() left them.
    }
}

bool ApplyFileMoves::move(const std::string& from, const std::string& to, const std::string& failure) {
    if (xpp::fRename(from, to) == -1) {
        Errm(failure + Ntrim(xpp::Value(xpp::fError())) + " occured");
        return false;
    }
    done_.push_back({from, to});
    return true;
}

bool ApplyFileMoves::undo() {
    bool ok = true;
    while (!done_.empty()) {
        const Step step = done_.back();
        done_.pop_back();
        if (xpp::fRename(step.to, step.from) == -1) {
            ok = false;
            Errm("Couldn't put " + step.from + " back, it was left as " + step.to + " (error " +
                 Ntrim(xpp::Value(xpp::fError())) + ")");
        }
    }
    return ok;
}

}  // namespace zy
