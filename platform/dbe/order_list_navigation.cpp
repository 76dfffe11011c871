// OrderList: walking the controlling order, relative positions, seek and scopes.
#include <algorithm>

#include "platform/dbe/data_component.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/scan_watch.h"
#include "platform/dbe/work_area.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"

namespace xpp {

namespace {

// How many entries ahead of a walk the table is asked at least to bring records closer, and how many more are
// asked for at a time. Asking in batches lets the processor look up several far pages of a large table at
// once instead of one after the other.
constexpr int kReadAhead = 16;
constexpr int kReadBatch = 8;

// Called after each step of a walk (`stepped`: the cursor moved one entry in that direction from where the
// last call left it): keeps the records of the next kReadAhead entries or more asked for.
void readAhead(OrderCursor& c, DataComponent& data, int& ahead, bool& aheadForward, bool forward,
               bool stepped) {
    // After a jump or a turn the earlier requests lie elsewhere, so counting starts again from
    // nothing.
    if (!stepped || aheadForward != forward) ahead = 0;
    aheadForward = forward;
    // The step just made used up one of the entries already asked for.
    if (ahead > 0) --ahead;
    if (ahead >= kReadAhead) return;
    const int dir = forward ? 1 : -1;
    // A fresh walk asks for max(0, 8) + 8 = 16 entries. The next step leaves 15, so entries 16 to
    // 23 are requested; after that seven steps ask for nothing and the eighth asks for eight more.
    const int upto = std::max(ahead, kReadAhead - kReadBatch) + kReadBatch;
    for (int k = ahead + 1; k <= upto; ++k) {
        // Zero means there is no entry that far on. `ahead` then still holds the last distance
        // really asked for.
        const std::uint32_t r = c.recnoAhead(dir * k);
        if (!r) return;
        data.prefetchRecord(r);
        ahead = k;
    }
}

[[noreturn]] void raiseSeek(int genCode, const std::string& description, const std::string& operation) {
    ErrorRef e = makeError(genCode, 0, description, operation);
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

}  // namespace

// Checks a record number taken from an order entry against the table's length before it is used. A
// number still too high after the refresh is raised as corruption, so callers get back only
// numbers the table reaches.
std::uint32_t OrderList::existing(Entry& e, std::uint32_t recno) {
    if (recno <= area_.lastRec()) return recno;
    // Another process may have appended the record since this open last looked.
    if (area_.shared()) area_.data().refresh();
    if (recno <= area_.lastRec()) return recno;
    ErrorRef err = makeError(XPP_ERR_CORRUPT, 0,
                             "Index entry names record " + std::to_string(recno) + " of a table of " +
                                 std::to_string(area_.lastRec()) + " records",
                             "ORDKEY");
    err->subSystem = engine_.name();
    err->fileName = e.bag->bag->path();
    raiseFatal(err);
}

// focus_ counts from 1, and 0 stands for no controlling order. REQUIRES: focus_ is not 0, which
// seek() and the scope methods test beforehand.
OrderList::Entry& OrderList::controllingEntry() {
    return *orders_[std::size_t(focus_ - 1)];
}

// Made on first use. Code that replaces an order resets the cursor, and the next call here opens
// one on the new contents.
OrderCursor& OrderList::cursorOf(Entry& e) {
    if (!e.cursor) e.cursor = e.file->cursor();
    return *e.cursor;
}

// A missing scope admits each key. The direction of the comparison comes from the file's entry
// order.
bool OrderList::inTop(const Entry& e, std::string_view key) const {
    return !e.top || e.file->entryOrder().compareKeyPrefix(key, *e.top) >= 0;
}

// Only the prefix is compared, so with a bottom of "AB" the key "ABZ" compares equal and is still
// inside.
bool OrderList::inBottom(const Entry& e, std::string_view key) const {
    return !e.bottom || e.file->entryOrder().compareKeyPrefix(key, *e.bottom) <= 0;
}

// Puts the cursor on the entry of `recno` (true), or where that record's key would stand: a record that a
// UNIQUE order does not hold stands on the entry of its key when there is one (true); any other record the
// order does not hold (its FOR condition is false) before the entry that would follow its own (false).
bool OrderList::place(Entry& e, std::uint32_t recno) {
    OrderCursor& c = cursorOf(e);
    // The cursor can be reused only while the file's version is the one it was positioned under;
    // after a change it has to be sought again.
    if (e.cursorVersion == e.file->version() && c.valid() && c.recno() == recno) return true;
    // The key is computed from the area's current record, so this may move the area to `recno`.
    if (area_.recNo() != recno || area_.eof()) area_.loadRecord(recno);
    std::string key;
    bool in = keyOf(e, key, true);
    // The seek stands before `in` on purpose: the cursor must move to where the key belongs even
    // when the order does not hold the record.
    bool on = c.seekEntry(key, recno) && in;
    if (!on && e.file->info().unique) on = c.seek(key, false) && c.key() == key;
    noteCursor(e);
    return on;
}

// The record number is compared again because in a UNIQUE order place() also succeeds on the entry
// of another record with the same key.
bool OrderList::holds(std::uint32_t recno) {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    OrderCursor& c = cursorOf(e);
    return place(e, recno) && c.recno() == recno && inTop(e, c.key()) && inBottom(e, c.key());
}

// Finding an entry at or after the top is not enough: it may already lie past the bottom, and then
// the scope is empty.
bool OrderList::toFirst(Entry& e) {
    OrderCursor& c = cursorOf(e);
    bool ok = e.top ? c.seek(*e.top, false) : c.first();
    noteCursor(e);
    return ok && inBottom(e, c.key());
}

bool OrderList::toLast(Entry& e) {
    OrderCursor& c = cursorOf(e);
    bool ok;
    // Seeks just past the keys of the bottom and steps back. With keys A, B, C and bottom B the
    // seek lands on C and prev() gives B; with bottom C nothing follows, so the last entry is
    // taken.
    if (e.bottom)
        ok = c.seek(*e.bottom, true) ? c.prev() : c.last();
    else
        ok = c.last();
    noteCursor(e);
    return ok && inTop(e, c.key());
}

// Turns the outcome of a cursor move into a record number, or 0 at the end of the walk. Leaving
// the scope at the far side ends it, but a walk that starts before the near side enters at the
// scope's edge: with top "C", a forward step from "A" to "B" goes on to the first entry of the
// scope.
std::uint32_t OrderList::accept(Entry& e, bool ok, bool forward) {
    noteCursor(e);
    if (!ok) return 0;
    OrderCursor& c = cursorOf(e);
    if (forward) {
        if (!inBottom(e, c.key())) return 0;
        if (!inTop(e, c.key())) return toFirst(e) ? existing(e, c.recno()) : 0;
    } else {
        if (!inTop(e, c.key())) return 0;
        if (!inBottom(e, c.key())) return toLast(e) ? existing(e, c.recno()) : 0;
    }
    return existing(e, c.recno());
}

std::uint32_t OrderList::first() {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    return toFirst(e) ? existing(e, cursorOf(e).recno()) : 0;
}

std::uint32_t OrderList::last() {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    return toLast(e) ? existing(e, cursorOf(e).recno()) : 0;
}

std::uint32_t OrderList::next(std::uint32_t recno) {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    OrderCursor& c = cursorOf(e);
    bool on = place(e, recno);
    // When the order does not hold the record, place() has already left the cursor on the entry
    // that follows, and a further step would skip it.
    std::uint32_t r = accept(e, on ? c.next() : c.valid(), true);
    if (r) readAhead(c, area_.data(), e.ahead, e.aheadForward, true, on);
    return r;
}

std::uint32_t OrderList::prev(std::uint32_t recno) {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    OrderCursor& c = cursorOf(e);
    bool on = place(e, recno);
    // From a record the order does not hold, one step back from the following entry is right too.
    // An invalid cursor means that nothing follows, so the last entry is the previous one.
    bool ok = on || c.valid() ? c.prev() : c.last();
    std::uint32_t r = accept(e, ok, false);
    if (r) readAhead(c, area_.data(), e.ahead, e.aheadForward, false, on);
    return r;
}

// Gives the same records as repeated next() or prev() calls, but places the cursor only once.
// Returns how many were written to `out`, fewer than `max` when the walk ends.
std::size_t OrderList::stepsFrom(std::uint32_t recno, bool forward, std::uint32_t* out, std::size_t max) {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    OrderCursor& c = cursorOf(e);
    const bool on = place(e, recno);
    bool ok = forward ? (on ? c.next() : c.valid()) : (on || c.valid() ? c.prev() : c.last());
    std::size_t n = 0;
    while (n < max) {
        const std::uint32_t r = accept(e, ok, forward);
        if (!r) break;
        out[n++] = r;
        // No step is made after the last record wanted, so the cursor stays on it and a following
        // call can start there without a seek.
        if (n < max) ok = forward ? c.next() : c.prev();
    }
    return n;
}

double OrderList::position(std::uint32_t recno) {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    OrderCursor& c = cursorOf(e);
    place(e, recno);
    if (!c.valid()) return 1.0;
    // Must be read before the scope's ends are looked up, since toFirst() and toLast() move the
    // same cursor.
    double f = c.fraction();
    if (!e.top && !e.bottom) return f;
    double low = toFirst(e) ? c.fraction() : 0.0;
    double high = toLast(e) ? c.fraction() : 1.0;
    // Covers an empty scope and one whose ends share a position, where the division below has no
    // meaning.
    if (high <= low) return 0.0;
    // The position is rescaled to the scope: 0.5 in an order whose scope runs from 0.4 to 0.8
    // gives 0.1 / 0.4 = 0.25.
    return std::clamp((f - low) / (high - low), 0.0, 1.0);
}

std::uint32_t OrderList::goPosition(double fraction) {
    Entry& e = controllingEntry();
    OrderAccess access(*e.file, false);
    OrderCursor& c = cursorOf(e);
    double low = 0, high = 1;
    if (e.top || e.bottom) {
        if (!toFirst(e)) return 0;
        low = c.fraction();
        high = toLast(e) ? c.fraction() : 1.0;
    }
    bool ok = c.goFraction(low + std::clamp(fraction, 0.0, 1.0) * (high - low));
    noteCursor(e);
    if (!ok) return 0;
    // The computed place may fall just outside the scope, so it is drawn back to the nearer end.
    if (!inTop(e, c.key())) return toFirst(e) ? existing(e, c.recno()) : 0;
    if (!inBottom(e, c.key())) return toLast(e) ? existing(e, c.recno()) : 0;
    return existing(e, c.recno());
}

// From the cursor's entry (when `ok`), the first record the area shows, walking inside the scopes.
std::uint32_t OrderList::visibleFrom(Entry& e, bool ok, bool forward, std::string& key) {
    OrderCursor& c = cursorOf(e);
    Value hideDeleted = set(SET_DELETED);
    // Without a filter or hidden deleted records the entry alone decides, and no record has to be
    // loaded.
    bool everyRecordShows = !area_.hasFilter() && !(hideDeleted.isLogical() && hideDeleted.log());
    ScanCounter counter;
    while (ok && (forward ? inBottom(e, c.key()) : inTop(e, c.key()))) {
        std::uint32_t r = existing(e, c.recno());
        // Copied before the record is loaded, both for the caller's comparison and for finding the
        // entry again below.
        key.assign(c.key());
        if (everyRecordShows) return r;
        area_.loadRecord(r);
        if (area_.recordVisible()) return r;
        counter.passed();
        // If the order changed while the record was loaded and tested, the cursor is put back on
        // the entry before it steps on.
        if (e.cursorVersion != e.file->version()) c.seekEntry(key, r);
        ok = forward ? c.next() : c.prev();
        noteCursor(e);
    }
    return 0;
}

// Finds a record by key prefix, the last match when `last` is set. An empty string matches any key
// and so leads to an end of the scope.
bool OrderList::seek(const Value& value, bool soft, bool last) {
    if (focus_ == 0) raiseSeek(XPP_ERR_NOORDER, "No order open", "DBSEEK");
    Entry& e = controllingEntry();
    std::string& prefix = seekPrefix_;
    bool any = value.isString() && value.str().empty();
    prefix.clear();
    // A value that cannot be encoded is refused before moveStarting(), so the area has not begun
    // to move.
    if (!any && !e.file->encodeKey(value, true, prefix))
        raiseSeek(XPP_ERR_ARG_TYPE, "Parameter has a wrong data type", "DBSEEK");
    area_.moveStarting();
    // Records another process appended may be among the keys.
    if (area_.shared()) area_.data().refresh();
    std::uint32_t target = 0;
    bool found = false;
    {
        OrderAccess access(*e.file, false);
        OrderCursor& c = cursorOf(e);
        EntryOrder order = e.file->entryOrder();
        std::string& key = seekKey_;
        // `key` is the one visibleFrom() stored for the record it returned. It has to be compared
        // because skipping hidden records can lead beyond the matching keys.
        auto matches = [&](std::uint32_t r) {
            return r && (any || order.compareKeyPrefix(key, prefix) == 0);
        };
        if (last) {
            bool ok;
            if (any)
                ok = toLast(e);
            else {
                // Seeks past all keys with the prefix, then steps back to the last of them.
                ok = c.seek(prefix, true) ? c.prev() : c.last();
                noteCursor(e);
                if (ok && !inBottom(e, c.key())) ok = toLast(e);
            }
            std::uint32_t r = visibleFrom(e, ok, false, key);
            if (matches(r)) {
                target = r;
                found = true;
            }
        }
        // Also reached when the search for the last match fails, so a soft seek still gets the
        // record that follows.
        if (!found) {
            bool ok;
            if (any)
                ok = toFirst(e);
            else {
                ok = c.seek(prefix, false);
                noteCursor(e);
                // A key before the top scope moves the start to the scope's first entry, which may
                // or may not match.
                if (ok && !inTop(e, c.key())) ok = toFirst(e);
            }
            std::uint32_t r = visibleFrom(e, ok, true, key);
            found = matches(r);
            // With keys "A" and "C", seeking "B" gives C's record when soft and 0 otherwise;
            // `found` is false in both cases.
            target = found || soft ? r : 0;
        }
    }
    area_.moveFinished(target);
    area_.setFound(found);
    return found;
}

// Selector 1 sets the top, 2 the bottom and 255 both. The value is encoded first, so a refused one
// leaves the scopes as they were.
void OrderList::setScope(int selector, const Value& value) {
    if (focus_ == 0) raiseSeek(XPP_ERR_NOORDER, "No order open", "DBSETSCOPE");
    Entry& e = controllingEntry();
    std::string prefix;
    if (!e.file->encodeKey(value, true, prefix))
        raiseSeek(XPP_ERR_ARG_TYPE, "Parameter has a wrong data type", "DBSETSCOPE");
    if (selector == 1 || selector == 255) {
        e.top = prefix;
        // Kept beside the encoded prefix so that scope() can return the value as it was given.
        e.topValue = value;
    }
    if (selector == 2 || selector == 255) {
        e.bottom = prefix;
        e.bottomValue = value;
    }
    area_.notify(11);
}

// Selector 2 asks for the bottom and any other one for the top, 255 included. An unset scope or no
// order gives an empty value.
Value OrderList::scope(int selector) const {
    if (focus_ == 0) return {};
    const Entry& e = *orders_[std::size_t(focus_ - 1)];
    if (selector == 2) return e.bottom ? e.bottomValue : Value();
    return e.top ? e.topValue : Value();
}

// Unlike setScope(), does nothing and raises no error when no order is open.
void OrderList::clearScope(int selector) {
    if (focus_ == 0) return;
    Entry& e = controllingEntry();
    if (selector == 1 || selector == 255) {
        e.top.reset();
        e.topValue = Value();
    }
    if (selector == 2 || selector == 255) {
        e.bottom.reset();
        e.bottomValue = Value();
    }
    area_.notify(11);
}

std::uint64_t OrderList::keyCount(int n) {
    area_.writeThrough();  // the current record counts as it will be written
    Entry& e = *orders_[std::size_t(n - 1)];
    OrderAccess access(*e.file, false);
    // Scopes count only for the controlling order. Otherwise the file's own count serves, which
    // spares the walk over each entry in the scope below.
    if (n != focus_ || (!e.top && !e.bottom)) return e.file->keyCount();
    std::uint64_t count = 0;
    OrderCursor& c = cursorOf(e);
    for (bool ok = toFirst(e); ok && inBottom(e, c.key()); ok = c.next()) ++count;
    noteCursor(e);
    return count;
}

}  // namespace xpp
