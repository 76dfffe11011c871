#include "app/tableeditor/browse/bulk_pass.h"

#include <optional>
#include <vector>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/common/record_lock.h"
#include "app/forms/suspended_notifications.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/moment_watch.h"
#include "platform/dbe/db_eval.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

Value condition(const std::string& text) {
    return Value(xpp::compile("{|| " + text + " }"));
}

// The numbers of the records of the scope whose For holds, in the order visited. The bar advances once per
// visited record.
std::vector<std::uint32_t> chooseRecords(const ScopeClauses& clauses, ProgressBar* bar) {
    std::vector<std::uint32_t> chosen;
    const Value bFor = xpp::blank(clauses.cFor) ? Value() : condition(clauses.cFor);
    const Value bWhile = xpp::blank(clauses.cWhile) ? Value() : condition(clauses.cWhile);
    Value passFor;
    Value action;
    if (bFor.isNil()) {
        action = xpp::makeBlock([&chosen, bar](std::span<const Value>) -> Value {
            if (bar) bar->increment();
            chosen.push_back(xpp::recNo());
            return {};
        });
    } else {
        passFor = xpp::makeBlock([bFor, bar](std::span<const Value>) -> Value {
            if (bar) bar->increment();
            return bFor();
        });
        action = xpp::makeBlock([&chosen](std::span<const Value>) -> Value {
            chosen.push_back(xpp::recNo());
            return {};
        });
    }
    const Value next = clauses.nNext > 0 ? Value(double(clauses.nNext)) : Value();
    xpp::dbEval(action, passFor, bWhile, next, Value(), Value(clauses.lRest));
    return chosen;
}

// Commits every area and releases every lock, also when the commit fails (CommitUnlockAll releases them).
void commitAll() {
    try {
        CommitUnlockAll();
    } catch (const xpp::BreakException&) {
        // A failure the error handler was asked about has been told by it; a refused write is kept by the
        // run around this call.
    }
}

// What every run ends with, whether its passes ran through or were broken off.
void finishRun(std::optional<SuspendedNotifications>& suspended, ProgressBar* bar, std::uint32_t nRecord) {
    suspended.reset();
    if (bar) bar->hide();
    try {
        xpp::dbGoto(nRecord);
        RefreshFocusBrowse();
    } catch (const xpp::BreakException&) {
        // The run's outcome is told by its caller; a browse that cannot be redrawn now is on the next move.
    }
}

}  // namespace

void WarnScopeOrFilter() {
    if (!xpp::dbFilter().empty() || !xpp::dbScope(1).isNil() || !xpp::dbScope(2).isNil())
        Errm("Warning!  Scope or filter set.");
}

BulkPassResult RunBulkPass(const ScopeClauses& clauses, std::uint32_t nRecord, ProgressBar* bar,
                           const std::function<void()>& work, const StopControls& stop) {
    std::optional<SuspendedNotifications> suspended;
    BulkPassResult result;
    std::string failure;
    {
        TypedTextRun run(WithAreaOrders(WithAreaFilter(ClauseTexts(clauses))));
        try {
            suspended.emplace();
            // The first pass counts against the table's records on the still hidden bar, which shows when
            // the passes outlast the moment.
            if (bar) {
                bar->minimum(Value(1));
                bar->maximum(Value(double(xpp::lastRec()) + 1));
                bar->current(Value(1));
            }
            MomentWatch watch(
                [bar] {
                    if (bar) bar->show();
                },
                [&stop] { return stop.asked(); });
            const std::vector<std::uint32_t> chosen = chooseRecords(clauses, bar);
            result.chose = true;
            result.chosen = std::uint32_t(chosen.size());
            if (bar) {
                bar->minimum(Value(1));
                bar->maximum(Value(double(chosen.size() + 1)));
                bar->current(Value(1));
                bar->show();
            }
            // In natural order the next record is a skip away; a skip spares the shared table's header reread
            // of a goto. It is checked: a record the area hides is passed over by the skip.
            const bool natural = xpp::ordNumber() == 0;
            xpp::ScanCounter counter;
            for (const std::uint32_t recno : chosen) {
                counter.passed();
                if (!natural || recno != xpp::recNo() + 1 || (xpp::dbSkip(1), xpp::recNo() != recno))
                    xpp::dbGoto(recno);
                if (bar) bar->increment();
                if (RecLock()) {
                    work();
                    ++result.changed;
                } else if (result.left++ == 0) {
                    result.firstLeft = recno;
                }
            }
            result.completed = true;
        } catch (const xpp::ScanStopped&) {
            // The user stopped the passes: what was written is kept and committed here.
            result.stopped = true;
        } catch (const xpp::BreakException&) {
            // A condition that fails on a record, a refused write, or the error handler broke the pass off;
            // what was written is kept and committed here.
        }
        commitAll();
        if (run.failed()) result.completed = false;
        failure = run.failureText();
    }
    finishRun(suspended, bar, nRecord);
    if (!failure.empty()) Errm(failure);
    return result;
}

namespace {

std::string Records(std::uint32_t n) {
    return std::to_string(n) + (n == 1 ? " record was" : " records were");
}

}  // namespace

void TellBulkEnd(const BulkPassResult& result, const std::string& title) {
    if (result.stopped) {
        std::string text = "Stopped: no record was updated";
        if (result.changed > 0)
            text = "Stopped: " + std::to_string(result.changed) + " of " + std::to_string(result.chosen) +
                   " records " + (result.changed == 1 ? "was" : "were") + " updated";
        if (result.left > 0)
            text += "; " + Records(result.left) + " locked and not updated (the first is record " +
                    std::to_string(result.firstLeft) + ")";
        Errm(text, title);
        return;
    }
    if (result.left == 0) {
        if (result.completed) Errm("Finished", title);
        return;
    }
    const std::string left = Records(result.left) + " locked and not updated (the first is record " +
                             std::to_string(result.firstLeft) + ")";
    Errm(result.completed ? "Finished, but " + left : left, title);
}

}  // namespace zy
