// Pack and zap of the focused table: a table its window holds shared is reopened exclusively for the
// work, and then shared again in the same area, under the same alias, with every index file it had open.
#include "app/tableeditor/browse/pack_zap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/search_progress.h"
#include "app/tableeditor/core/table_reopen.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The controlling order back, the pointer on the first record, the window listening again, the browse
// redrawn.
void restoreWindow(const OpenTable& s, XbpBrowseDialog& window) {
    RestoreOrder(s);
    xpp::dbGoTop();
    window.RegisterAgain();
    RefreshFocusBrowse();
}

// The table browse in the window's drawing area.
std::shared_ptr<xpp::XbpBrowse> windowBrowse(const XbpBrowseDialog& window) {
    for (const auto& c : window.drawingArea()->childList())
        if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) return b;
    return nullptr;
}

}  // namespace

bool PackZapWork(XbpBrowseDialog& window, bool lPack) {
    xpp::dbSelectArea(window.area);
    const xpp::Value shared = xpp::dbInfo(5);
    const bool lShared = shared.isLogical() && shared.log();
    const OpenTable s = RememberTable(window);
    if (lShared) {
        if (!ReopenTable(s, true)) {
            Errm("Couldn't open table exclusively");
            if (!ReopenTable(s, false)) {
                Errm("Couldn't open table shared");
                return false;
            }
            restoreWindow(s, window);
            return false;
        }
    }
    // Every order's key is made on every record that stays before anything is packed: one that fails on a
    // later record leaves every file as it was. Past a moment the "Packing" window shows that check, the
    // records moving and the orders being built anew, and its stop acts on all three: the pack writes the
    // kept records and the new orders into files of its own and puts them over the table's only at its
    // end, so that a pack stopped before leaves every file as it was.
    std::string refused;
    std::string failure;
    bool stopped = false;
    try {
        if (lPack) {
            const std::uint64_t passes = xpp::ordCount() > 0 ? 3 : 2;  // the check, the move, the orders
            const auto records = std::uint32_t(std::min<std::uint64_t>(
                std::uint64_t(xpp::lastRec()) * passes, std::numeric_limits<std::uint32_t>::max()));
            stopped = !StoppableRun("Packing", records, [&] {
                failure = FirstFailingRecord(WithAreaOrders({}), true);
                if (failure.empty()) refused = RunTypedTexts({}, [] { xpp::dbPack(); });
            });
        } else {
            refused = RunTypedTexts({}, [] { xpp::dbZap(); });
        }
    } catch (const xpp::BreakException&) {
        // The error handler has reported the failure; the table goes back to its window all the same.
        if (lShared && !ReopenTable(s, false)) Errm("Couldn't open table shared");
        if (xpp::used()) restoreWindow(s, window);
        return false;
    }
    if (stopped || !failure.empty()) {
        if (stopped)
            Errm("Stopped: the table was not packed", std::string("Pack"));
        else
            Errm(failure + ". The table was not packed.");
        if (lShared && !ReopenTable(s, false)) {
            Errm("Couldn't open table shared");
            return false;
        }
        restoreWindow(s, window);
        return false;
    }
    if (!refused.empty()) {
        // A write the system refused: the table is opened afresh, as the files are on disk, in the mode its
        // window had, with its order files, and then the user is told.
        const bool back = ReopenTable(s, !lShared);
        if (back) restoreWindow(s, window);
        Errm(refused);
        if (!back) Errm(lShared ? "Couldn't open table shared" : "Couldn't open table exclusively");
        return false;
    }
    if (const auto browse = windowBrowse(window))
        browse->cargo = xpp::Value::array();  // the deleted records it named are gone or renumbered
    if (lShared && !ReopenTable(s, false)) {
        Errm("Couldn't open table shared");
        return false;
    }
    restoreWindow(s, window);
    return true;
}

void PackZapTable(bool lPack) {
    const auto browse = FocusBrowse();
    const auto window = browse ? BrowseWindow(*browse) : nullptr;
    if (!window) return;
    if (window->read_only) {
        Errm("Table opened read only");
        return;
    }
    const std::string word = lPack ? "Pack" : "Zap";
    xpp::dbSelectArea(window->area);
    if (!YesNo(word + " this table", word) || !YesNo("Are you sure", word)) return;
    if (PackZapWork(*window, lPack)) Errm("Finished " + xpp::lower(word) + " on this table", word);
}

}  // namespace zy
