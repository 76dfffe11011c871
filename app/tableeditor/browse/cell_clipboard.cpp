// The editor's one-value cell clipboard: copy, cut and paste of the field under the browse's cursor. It is
// not the system clipboard; a value copied in one table window can be pasted into another. It holds a text
// as the user reads it (the program's text), so that a value goes from one table's code page to another's.
#include <mutex>
#include <optional>
#include <string>

#include "app/common/damaged_file.h"
#include "app/common/field_fit.h"
#include "app/common/message_boxes.h"
#include "app/common/order_fit.h"
#include "app/common/record_lock.h"
#include "app/common/table_text.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/tone.h"
#include "platform/value/convert.h"

namespace zy {

namespace {

// xBuffer: one value for the whole program, shared by every editor thread, hence the mutex.
std::mutex bufferMutex;
std::optional<xpp::Value> xBuffer;

std::optional<xpp::Value> buffer() {
    std::lock_guard lock(bufferMutex);
    return xBuffer;
}

void setBuffer(const xpp::Value& v) {
    std::lock_guard lock(bufferMutex);
    xBuffer = v;
}

// The field position of the cell under the focused browse's cursor; 0 on the record-number column or
// without a focused table.
int currentField(const xpp::XbpBrowse& b) {
    auto col = b.getColumn(b.colPos());
    if (!col || !col->cargo.isString() || col->cargo.str().empty()) return 0;
    return xpp::fieldPos(col->cargo.str());
}

// Cut and paste write only where cell editing may: not in read-only windows nor in SDF or delimited tables.
bool writable(const xpp::XbpBrowse& b) {
    auto win = BrowseWindow(b);
    return !win || win->CellsEditable();
}

// Paste accepts the buffer's type letter followed by the field's when they are equal or character and
// memo in either order.
bool typesFit(char buffered, char field) {
    const std::string pair{buffered, field};
    return buffered == field || std::string("CCMMC").find(pair) != std::string::npos;
}

// A value the field cannot hold is refused before the record is locked, with the cell named: true then.
bool refused(int field, const xpp::Value& value, const std::string& what) {
    const auto why = GivenValueRefusal(field, value);
    if (!why) return false;
    Errm(what + ": " + *why + "; the cell of record " + std::to_string(xpp::recNo()) + " is unchanged");
    return true;
}

// Under the record's lock (`held`), before the field changes: a value for which an open order cannot make
// its key or FOR condition is refused, the lock released and the cell named: true then.
bool refusedByOrders(xpp::HeldLocks& held, int field, const xpp::Value& value, const std::string& what) {
    const auto why = OrderRefusal(FieldTrial(field, value));
    if (!why) return false;
    held.unlock();
    Errm(what + ": " + *why + "; the cell of record " + std::to_string(xpp::recNo()) + " is unchanged");
    return true;
}

// The field's value on the current record; nothing when it is a damaged memo, which is told: the command
// on the cell is refused, and nothing is written over the memo.
std::optional<xpp::Value> readOrTold(int field) {
    xpp::Value value;
    const auto damage = DamageMet([&] { value = xpp::fieldGet(field); });
    if (!damage) return value;
    Errm(DamagedMemoText(**damage, xpp::dbInfo(1).strOrEmpty(), xpp::recNo(), xpp::fieldName(field),
                         MemoMet::Refused));
    return std::nullopt;
}

}  // namespace

void CopyField() {
    auto b = FocusBrowse();
    if (!b) return;
    if (const int field = currentField(*b))
        if (const auto value = readOrTold(field)) setBuffer(ShownValue(*value));
}

void CutField() {
    auto b = FocusBrowse();
    if (!b || !writable(*b)) return;
    const int field = currentField(*b);
    if (!field) return;
    const auto before = readOrTold(field);
    if (!before) return;
    const xpp::Value empty = NilValue(std::string(1, before->valtype()));
    if (refused(field, empty, "Cut") || !RecLockOrTell()) return;
    xpp::HeldLocks held;
    if (refusedByOrders(held, field, empty, "Cut")) return;
    const xpp::Value value = xpp::fieldGet(field);  // as the lock has read it
    setBuffer(ShownValue(value));
    xpp::fieldPut(field, empty);
    held.commitUnlock();
    b->recordStored();  // the record may now stand elsewhere in the order
    b->refreshCurrent().forceStable();
}

void PasteField() {
    auto b = FocusBrowse();
    if (!b || !writable(*b)) return;
    const int field = currentField(*b);
    if (!field) return;
    const std::optional<xpp::Value> value = buffer();
    if (!value || xpp::empty(*value)) {
        xpp::tone(100, 1);
        return;
    }
    const auto before = readOrTold(field);
    if (!before) return;
    if (!typesFit(value->valtype(), before->valtype())) {
        xpp::tone(100, 1);
        return;
    }
    const xpp::Value stored = TableValue(*value);
    if (refused(field, *value, "Paste") || !RecLockOrTell()) return;
    xpp::HeldLocks held;
    if (refusedByOrders(held, field, stored, "Paste")) return;
    xpp::fieldPut(field, stored);
    held.commitUnlock();
    b->recordStored();
    b->refreshCurrent().forceStable();
}

}  // namespace zy
