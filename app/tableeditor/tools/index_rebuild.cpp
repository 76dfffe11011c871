// "Reindex" and "Destroy" of the index manager.
#include "app/tableeditor/tools/index_rebuild.h"

#include <algorithm>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/tableeditor/browse/focus_browse.h"
#include "app/tableeditor/frame/editor_state.h"
#include "app/tableeditor/frame/xbp_browse_dialog.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_manager.h"
#include "app/tableeditor/tools/relation_reopen.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;

std::string upperName(const std::string& path) {
    const std::size_t sep = path.find_last_of("/\\");
    const std::size_t at = sep == std::string::npos ? 0 : sep + 1;
    return path.substr(0, at) + upperAscii(path.substr(at));
}

// The focused table as the operations need it: its window, file, engine and sharing mode, and its index
// files in the order they are open (each once).
struct FocusedTable {
    std::shared_ptr<XbpBrowseDialog> window;
    std::string cFile;
    std::string alias;  // the area's alias, which the window's browse names
    std::string engine;
    bool shared = false;
    std::vector<std::string> bags;
    int nOrder = 0;  // the controlling order
};

FocusedTable ReadFocusedTable() {
    FocusedTable t;
    if (const auto browse = FocusBrowse()) t.window = BrowseWindow(*browse);
    if (const auto s = editorState()) t.cFile = s->cFile;
    t.alias = alias();
    const Value engine = dbInfo(7);
    t.engine = engine.isString() ? engine.str() : std::string();
    const Value shared = dbInfo(5);
    t.shared = shared.isLogical() && shared.log();
    for (int n = 1; n <= ordCount(); ++n) {
        const std::string bag = ordBagPath(n);
        if (std::find(t.bags.begin(), t.bags.end(), bag) == t.bags.end()) t.bags.push_back(bag);
    }
    t.nOrder = ordNumber();
    return t;
}

int TableArea(const FocusedTable& t) {
    return t.window && t.window->area > 0 ? t.window->area : select();
}

// Opens the table again in its window's area, with its index files in their former order and the
// controlling order as it was. The area must be free.
bool OpenAgain(const FocusedTable& t, bool exclusive) {
    const bool firstCdx = !t.bags.empty() && contains(".CDX", upperAscii(t.bags.front()));
    if (!NetUse(t.cFile, Value(exclusive), Value(), Value(!firstCdx), t.engine, Value(),
                NetUseArea{TableArea(t), t.alias}))
        return false;
    for (const std::string& bag : t.bags) ordListAdd(bag);
    ordSetFocus(t.nOrder);
    return true;
}

void CloseTable(const FocusedTable& t) {
    dbSelectArea(TableArea(t));
    if (used()) {
        ordListClear();
        dbCloseArea();
    }
    dbSelectArea(TableArea(t));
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
    CloseTable(t);
    if (OpenAgain(t, false)) return true;
    Errm("Couldn't open table shared");
    return false;
}

// Makes the shared table exclusive. When another holder refuses that, says so, opens the table shared again
// as it was and answers false: the caller changes nothing.
bool ReopenExclusive(const FocusedTable& t) {
    CloseTable(t);
    if (OpenAgain(t, true)) return true;
    Errm("Couldn't open table exclusively");
    CloseTable(t);
    if (!OpenAgain(t, false)) Errm("Couldn't open table shared");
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

void RebuildOrders(IndexManager& m, const std::vector<IndexDefinition>& orders) {
    ordListClear();
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const IndexDefinition& o = orders[i];
        if (!contains(".CDX", upperAscii(o.bag))) fErase(o.bag);
        MarkOrderRow(m, int(i) + 2);
        m.oReindex->minimum(Value(1));
        m.oReindex->maximum(Value(double(lastRec())));
        m.oReindex->current(Value(1));
        m.oReindex->show();
        try {
            const Value block = CountingKeyBlock(o.key, m.oReindex);
            ordCondSet(o.forText, o.descend);
            ordCreate(o.bag, o.tag, o.key, block, o.unique);
        } catch (...) {
            m.oReindex->hide();
            throw;
        }
        m.oReindex->hide();
    }
}

}  // namespace

std::vector<IndexDefinition> RecordOrders() {
    std::vector<IndexDefinition> orders;
    const int nControl = ordNumber();
    for (int n = 1; n <= ordCount(); ++n) {
        IndexDefinition o;
        o.bag = upperName(ordBagPath(n));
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
    FocusedTable t = ReadFocusedTable();
    const std::vector<IndexDefinition> orders = RecordOrders();
    if (!YesNo(std::string("Recreate ") + (orders.size() > 1 ? "ALL indexes" : "index") + " for this table",
               "Indexes")) {
        ordSetFocus(t.nOrder);
        return;
    }
    if (!DefinitionsEvaluate(orders)) return;
    if (t.shared && !ReopenExclusive(t)) return;
    // The rebuilt files are opened again under the names they were rebuilt as.
    t.bags.clear();
    for (const IndexDefinition& o : orders)
        if (std::find(t.bags.begin(), t.bags.end(), o.bag) == t.bags.end()) t.bags.push_back(o.bag);
    bool built = false;
    try {
        RebuildOrders(m, orders);
        built = true;
    } catch (const BreakException&) {
        // The error handler has told the user; the table goes back to its sharing mode all the same.
    }
    if (t.shared) {
        if (!ReopenShared(t)) return;
    } else {
        ordSetFocus(t.nOrder);
    }
    MarkOrderRow(m, ordNumber() + 1);
    dbGoTop();
    Reattach(t);
    if (built) Inform("Finished indexing", "Indexing");
}

void DestroyTag(IndexManager& m) {
    const std::vector<int> rows = m.oOrdList->getData();
    const int nDestroy = rows.empty() ? 0 : rows[0] - 1;
    if (nDestroy <= 0) return;
    const FocusedTable t = ReadFocusedTable();
    const std::string name = ordName(nDestroy);
    if (t.shared && !ReopenExclusive(t)) return;
    if (YesNo("Are you sure you want to destroy tag " + upperAscii(name))) {
        ordSetFocus(0);
        ordDestroy(name);
        m.oOrdList->delItem(nDestroy + 1);
        if (ordCount() == 0) {
            m.oPBClose->disable();
            m.oPBReIndex->disable();
            m.oPBSelect->disable();
        }
    }
    if (t.shared) {
        FocusedTable after = t;
        after.nOrder = 0;
        if (!ReopenShared(after)) return;
    }
    ordSetFocus(1);
    if (ordCount() > 0) MarkOrderRow(m, 2);
    Reattach(t);
}

}  // namespace zy::tools
