// Delete, restore, duplicate and append on the focused table. Records deleted while deleted records are
// hidden go on the browse's stack (its cargo), so that restore can bring the last of them back.
#include <string>

#include "app/common/filter_guard.h"
#include "app/common/message_boxes.h"
#include "app/common/order_fit.h"
#include "app/common/record_lock.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/search_progress.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_browse.h"
#include "platform/sys/settings.h"

namespace zy {

namespace {

bool textEngine() {
    const xpp::Value e = xpp::dbInfo(7);
    const std::string name = e.strOrEmpty();
    return name.find("SDF") != std::string::npos || name.find("DEL") != std::string::npos;
}

void redraw(xpp::XbpBrowse& b) {
    b.refreshAll().forceStable();
}

// Under the current record's lock (`held`), before its delete flag changes: when an open order cannot make
// its key or FOR condition for the record so marked, the lock is released and the user told (`what`:
// "delete").
bool markRefused(xpp::HeldLocks& held, bool deleted, const std::string& what) {
    const auto why = OrderRefusal(MarkTrial(deleted));
    if (!why) return false;
    held.unlock();
    Errm("Can't " + what + " the record: " + *why);
    return true;
}

xpp::Array& stackOf(xpp::XbpBrowse& b) {
    if (!b.cargo.isArray()) b.cargo = xpp::Value::array();
    return *b.cargo.arr();
}

}  // namespace

void DelRecord() {
    auto b = FocusBrowse();
    if (!b || BrowseReadOnly(*b) || xpp::deleted() || textEngine()) return;
    if (!YesNo("Delete this record", std::string("Delete"))) return;
    if (!RecLockOrTell()) return;
    xpp::HeldLocks held;
    if (markRefused(held, true, "delete")) return;
    const bool hidden = !editorState()->lShowDeleted;
    if (hidden) stackOf(*b).push_back(xpp::Value(xpp::recNo()));
    xpp::dbDelete();
    held.commitUnlock();
    if (hidden) {
        // On to the next record the filter shows; one it fails on is removed with a message.
        // The search the user stops leaves the table on the deleted record.
        MoveUnderFilter([] { SearchRun([] { xpp::dbSkip(1); }); });
        if (xpp::eof()) b->goBottom();
    }
    redraw(*b);
}

void RestRecord() {
    auto b = FocusBrowse();
    if (!b || BrowseReadOnly(*b) || textEngine()) return;
    const bool shown = editorState()->lShowDeleted;
    auto& stack = stackOf(*b);
    if (shown && stack.empty() && xpp::deleted()) {
        if (!YesNo("Restore deleted record", std::string("Restore")) || !RecLockOrTell()) return;
        xpp::HeldLocks held;
        if (markRefused(held, false, "restore")) return;
        xpp::dbRecall();
        held.commitUnlock();
        redraw(*b);
        return;
    }
    if (stack.empty()) return;
    if (!YesNo("Restore last deleted record", std::string("Restore"))) return;
    xpp::set(xpp::SET_DELETED, xpp::Value("OFF"));
    const std::uint32_t nRecord = xpp::recNo();
    xpp::dbGoto(std::uint32_t(stack.back().num()));
    bool restored = false;
    if (RecLockOrTell()) {
        xpp::HeldLocks held;
        if (!markRefused(held, false, "restore")) {
            xpp::dbRecall();
            held.commitUnlock();
            stack.pop_back();
            redraw(*b);
            restored = true;
        }
    }
    if (!restored) xpp::dbGoto(nRecord);
    xpp::set(xpp::SET_DELETED, xpp::Value(shown ? "OFF" : "ON"));
}

void DupRecord() {
    auto b = FocusBrowse();
    if (b && BrowseReadOnly(*b)) return;
    if (!YesNo("Duplicate this record", std::string("Duplicate"))) return;
    CopyRec(xpp::Value(), xpp::Value(), xpp::Value(true));
    if (b) redraw(*b);
}

void InsertRec() {
    auto b = FocusBrowse();
    if (b && BrowseReadOnly(*b)) return;
    if (const auto why = OrderRefusal(AppendTrial())) {
        Errm("Can't append a record: " + *why);
        return;
    }
    if (AddRecOrTell() && b) redraw(*b);
}

}  // namespace zy
