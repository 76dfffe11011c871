// "Reindex" and "Destroy" of the index manager.
#include "app/tableeditor/tools/index_rebuild.h"

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/moment_watch.h"
#include "app/tableeditor/core/search_progress.h"
#include "app/tableeditor/core/stop_request.h"
#include "app/tableeditor/core/table_reopen.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_manager.h"
#include "app/tableeditor/tools/relation_reopen.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/release_at_end.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;

// The focused table as the operations need it: its window (null without one: the operations do nothing) and
// how the window holds it open.
struct FocusedTable {
    std::shared_ptr<XbpBrowseDialog> window;
    OpenTable open;
};

FocusedTable ReadFocusedTable() {
    FocusedTable t;
    if (const auto browse = FocusBrowse()) t.window = BrowseWindow(*browse);
    if (t.window) t.open = RememberTable(*t.window);
    return t;
}

// The window listens to its area again and the relations of and to the table are set again (closing the
// area dropped both); then the table shows anew.
void Reattach(const FocusedTable& t) {
    if (t.window && used()) {
        dbRegisterClient(Value(ObjectRef(t.window)));
        ReapplyAfterReopen(*t.window);
    }
    RefreshFocusBrowse();
}

bool ReopenShared(const FocusedTable& t) {
    if (ReopenTable(t.open, false)) return true;
    Errm("Couldn't open table shared");
    return false;
}

// Makes the shared table exclusive. When another holder refuses that, says so, opens the table shared again
// as it was and answers false: the caller changes nothing.
bool ReopenExclusive(const FocusedTable& t) {
    if (ReopenTable(t.open, true)) return true;
    Errm("Couldn't open table exclusively");
    if (!ReopenTable(t.open, false)) Errm("Couldn't open table shared");
    Reattach(t);
    return false;
}

// Every recorded key and FOR text evaluates on the current record; else "Can't evaluate expression".
bool DefinitionsEvaluate(const std::vector<IndexDefinition>& orders) {
    for (const IndexDefinition& o : orders) {
        if (!TestCondition(o.key)) return false;
        if (!blank(o.forText) && !TestCondition(o.forText)) return false;
    }
    return true;
}

// Builds the orders anew, one after the other, counting in `rebuilt` those built whole. Each file is written
// over only once all its order's keys are made, so that an order whose build is stopped (ScanStopped) keeps
// its old file untouched.
void RebuildOrders(IndexManager& m, const std::vector<IndexDefinition>& orders, std::size_t& rebuilt) {
    ordListClear();
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const IndexDefinition& o = orders[i];
        MarkOrderRow(m, int(i) + 2);
        m.oReindex->minimum(Value(1));
        m.oReindex->maximum(Value(double(lastRec())));
        m.oReindex->current(Value(1));
        m.oReindex->show();
        const ReleaseAtEnd hideBar([&m] { m.oReindex->hide(); });
        const Value block = CountingKeyBlock(o.key, m.oReindex);
        ordCondSet(o.forText, o.descend);
        ordCreate(o.bag, o.tag, o.key, block, o.unique);
        ++rebuilt;
    }
}

}  // namespace

std::vector<IndexDefinition> RecordOrders() {
    std::vector<IndexDefinition> orders;
    const int nControl = ordNumber();
    for (int n = 1; n <= ordCount(); ++n) {
        IndexDefinition o;
        o.bag = ordBagPath(n);
        o.tag = ordName(n);
        o.key = ordKey(n);
        ordSetFocus(n);
        o.unique = ordIsUnique();
        o.descend = ordIsDescend();
        o.forText = ordFor(n);
        orders.push_back(std::move(o));
    }
    ordSetFocus(nControl);
    return orders;
}

void ReIndex(IndexManager& m) {
    if (ordCount() == 0) {
        Errm("No active index");
        return;
    }
    const FocusedTable t = ReadFocusedTable();
    if (!t.window) return;
    const std::vector<IndexDefinition> orders = RecordOrders();
    if (!YesNo(std::string("Recreate ") + (orders.size() > 1 ? "ALL indexes" : "index") + " for this table",
               "Indexes")) {
        RestoreOrder(t.open);
        return;
    }
    if (!DefinitionsEvaluate(orders)) return;
    if (t.open.shared && !ReopenExclusive(t)) return;
    // Every key and FOR condition is made on every record before any index file is erased: one that fails
    // on a later record leaves every file as it was.
    std::vector<TypedText> texts;
    for (const IndexDefinition& o : orders) {
        texts.push_back({"Key " + o.key, o.key, TextUse::Key});
        texts.push_back({"For " + o.forText, o.forText, TextUse::Condition});
    }
    // Past a moment the user may stop both passes: the check changes nothing, and a stopped build leaves the
    // orders built before it whole and the others' files as they were.
    std::string failure;
    const bool checked = StoppableRun("Indexing", lastRec(), [&] { failure = FirstFailingRecord(texts); });
    bool built = false;
    bool stopped = !checked;
    std::size_t rebuilt = 0;
    std::string refused;
    if (!checked) {
        // Nothing was touched.
    } else if (!failure.empty()) {
        Errm(failure + ". No index was rebuilt.");
    } else {
        try {
            MomentWatch watch(
                {}, [stop = StopControls{m.self<IndexManager>(), m.oPBExit}] { return stop.asked(); });
            // A write the system refuses stops the rebuild there; the orders built before stay.
            refused = RunTypedTexts({}, [&] { RebuildOrders(m, orders, rebuilt); });
            built = refused.empty();
        } catch (const ScanStopped&) {
            stopped = true;
        } catch (const BreakException&) {
            // The error handler has told the user; the table goes back to its sharing mode all the same.
        }
    }
    if (t.open.shared) {
        if (!ReopenShared(t)) return;
    } else if (stopped && checked) {
        // The table as it was opened, with every order file, the rebuilt ones and the untouched ones.
        if (!ReopenTable(t.open, true)) {
            Errm("Couldn't open table exclusively");
            return;
        }
    } else if (!refused.empty()) {
        // The files as the refusal left them: each order file that opens comes back, one that does not is
        // told of.
        if (!ReopenTable(t.open, true)) {
            Errm(refused);
            Errm("Couldn't open table exclusively");
            return;
        }
    } else {
        // The rebuilt files are open already; the ones a failed rebuild left closed are added back.
        for (const std::string& bag : t.open.bags)
            if (xpp::file(bag)) ordListAdd(bag);
        RestoreOrder(t.open);
    }
    MarkOrderRow(m, ordNumber() + 1);
    dbGoTop();
    Reattach(t);
    if (!refused.empty()) Errm(refused);
    if (stopped)
        Errm("Stopped: " + std::to_string(rebuilt) + " of " + std::to_string(orders.size()) +
                 " indexes were rebuilt; the others are as they were",
             "Indexing");
    if (built) Inform("Finished indexing", "Indexing");
}

void DestroyTag(IndexManager& m) {
    const std::vector<int> rows = m.oOrdList->getData();
    const int nDestroy = rows.empty() ? 0 : rows[0] - 1;
    if (nDestroy <= 0) return;
    const FocusedTable t = ReadFocusedTable();
    if (!t.window) return;
    const std::string name = ordName(nDestroy);
    if (t.open.shared && !ReopenExclusive(t)) return;
    std::string refused;
    if (YesNo("Are you sure you want to destroy tag " + upperAscii(name))) {
        ordSetFocus(0);
        // A write the system refuses stops the removal; the table goes back to its sharing mode, then it is
        // told.
        refused = RunTypedTexts({}, [&] { ordDestroy(name); });
        if (refused.empty()) {
            m.oOrdList->delItem(nDestroy + 1);
            if (ordCount() == 0) {
                m.oPBClose->disable();
                m.oPBReIndex->disable();
                m.oPBSelect->disable();
            }
        }
    }
    if (t.open.shared) {
        FocusedTable after = t;
        after.open.order = 0;
        if (!ReopenShared(after)) return;
    }
    ordSetFocus(1);
    if (ordCount() > 0) MarkOrderRow(m, 2);
    Reattach(t);
    if (!refused.empty()) Errm(refused);
}

}  // namespace zy::tools
