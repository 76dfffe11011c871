/*
 * Turns run-time errors that allow no answer, and refused writes, into a break whose error object
 * is kept, and words errors for the user. The constructor puts a block over the handler in force;
 * that block and caught() share one State, so the error can still be read after the break.
 */
#include "app/tableeditor/dictionary/apply_errors.h"

#include <span>

#include "app/common/expression_test.h"
#include "app/common/utilities.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/os_error.h"

namespace zy {

struct ApplyErrorCatch::State {
    xpp::ErrorRef caught;
};

ApplyErrorCatch::ApplyErrorCatch() : state_(std::make_shared<State>()) {
    const xpp::Value previous = xpp::errorBlock();
    // Weak, so the block does not keep the state alive; once it is gone the block still breaks but
    // records nothing.
    std::weak_ptr<State> weak = state_;
    scope_.emplace(xpp::makeBlock(
        [weak, previous](std::span<const xpp::Value> a) -> xpp::Value {
            const auto e = a.empty() ? nullptr : a[0].as<xpp::Error>();
            // A refused write is caught too, retryable as it is: the run stops and puts every table back.
            const bool answerable =
                e && (e->canRetry || e->canDefault || e->canSubstitute) && !RefusedWrite(*e);
            if (e && !answerable) {
                // The first error wins: one raised later, while the work unwinds, does not replace
                // the cause.
                if (const auto state = weak.lock(); state && !state->caught) state->caught = e;
                xpp::breakWith(a[0]);
            }
            // Answerable errors, and calls without an error object, get the previous handler's
            // answer; with no such handler they break too.
            if (previous.isBlock()) return previous.eval(a);
            xpp::breakWith(a.empty() ? xpp::Value() : a[0]);
        },
        "{|e| ApplyError(e)}"));
}

xpp::ErrorRef ApplyErrorCatch::caught() const {
    return state_->caught;
}

std::string ApplyErrorText(const std::string& file, const xpp::Error& e) {
    if (RefusedWrite(e)) return xpp::shownDiskName(file) + ": " + RefusedWriteCause(e);
    std::string text = xpp::shownDiskName(file) + ": " +
                       (e.description.empty() ? std::string("Run-time error") : e.description);
    std::string detail = e.operation;
    // Compared as spelled, so a path differing only in letter case is named again.
    if (!e.fileName.empty() && e.fileName != file)
        detail += (detail.empty() ? "" : ", ") + xpp::shownDiskName(e.fileName);
    if (e.osCode != 0)
        detail += (detail.empty() ? "" : ", ") + std::string("operating system error ") +
                  Ntrim(xpp::Value(e.osCode)) + " " + xpp::dosErrorMessage(e.osCode);
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

}  // namespace zy
