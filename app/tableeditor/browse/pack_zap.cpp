// Pack and zap of the focused table: a table its window holds shared is reopened exclusively for the
// work, and then shared again in the same area, under the same alias, with every index file it had open.
#include "app/tableeditor/browse/pack_zap.h"

#include <string>
#include <vector>

#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// What the table is reopened with: its file, area, alias, engine, index files and controlling order.
struct OpenState {
    std::string file;
    NetUseArea into;
    std::string engine;
    std::vector<std::string> bags;  // each index file once, in the order of the area's order list
    int order = 0;
};

OpenState rememberOpen(const XbpBrowseDialog& window) {
    OpenState s{window.file, {window.area, xpp::alias(window.area)}, {}, {}, xpp::ordNumber()};
    const xpp::Value engine = xpp::dbInfo(7);
    s.engine = engine.isString() ? engine.str() : std::string();
    for (int n = 1; n <= xpp::ordCount(); ++n) {
        std::string bag = xpp::ordBagPath(n);
        bool listed = false;
        for (const auto& b : s.bags) listed = listed || b == bag;
        if (!listed && !bag.empty()) s.bags.push_back(std::move(bag));
    }
    return s;
}

// Opens the table again in its area (exclusive or shared) with its index files. False when the open was
// refused or failed (the open has said why when it failed).
bool reopen(const OpenState& s, bool exclusive) {
    if (!NetUse(s.file, xpp::Value(exclusive), xpp::Value(), xpp::Value(true), s.engine, xpp::Value(),
                s.into))
        return false;
    for (const auto& bag : s.bags) xpp::ordListAdd(bag);
    return true;
}

// The controlling order back, the pointer on the first record, the window listening again, the browse
// redrawn.
void restoreWindow(const OpenState& s, XbpBrowseDialog& window) {
    xpp::ordSetFocus(s.order);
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
    const OpenState s = rememberOpen(window);
    if (lShared) {
        xpp::dbCloseArea();
        if (!reopen(s, true)) {
            Errm("Couldn't open table exclusively");
            if (!reopen(s, false)) {
                Errm("Couldn't open table shared");
                return false;
            }
            restoreWindow(s, window);
            return false;
        }
    }
    try {
        if (lPack)
            xpp::dbPack();
        else
            xpp::dbZap();
    } catch (const xpp::BreakException&) {
        // The error handler has reported the failure; the table goes back to its window all the same.
        if (lShared) {
            xpp::dbCloseArea();
            if (!reopen(s, false)) Errm("Couldn't open table shared");
        }
        if (xpp::used()) restoreWindow(s, window);
        return false;
    }
    if (const auto browse = windowBrowse(window))
        browse->cargo = xpp::Value::array();  // the deleted records it named are gone or renumbered
    if (lShared) {
        xpp::dbCloseArea();
        if (!reopen(s, false)) {
            Errm("Couldn't open table shared");
            return false;
        }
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
    try {
        xpp::dbSelectArea(window->area);
        if (!YesNo(word + " this table", word) || !YesNo("Are you sure", word)) return;
        if (PackZapWork(*window, lPack)) Errm("Finished " + xpp::lower(word) + " on this table", word);
    } catch (const xpp::BreakException&) {
        // The error handler broke the command off.
    }
}

}  // namespace zy
