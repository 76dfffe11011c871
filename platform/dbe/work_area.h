// A work area: one open table of the calling thread, with its record buffer, position, locks, clients and
// the hooks of its orders. Work areas belong to the thread that opened them (work_areas.h); the free
// functions of dbe.h act on the thread's current area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbe/data_component.h"
#include "platform/dbe/db_client_list.h"
#include "platform/dbe/order_hooks.h"
#include "platform/value/value.h"

namespace xpp {

// A record as it would be written, for WorkArea::orderFault: the current record, or with `appended` the
// record the next append adds (numbered lastRec() + 1): blank, or with `copyCurrent` a copy of the current
// record. `fields` (1-based field number, value) are put into it and, when given, its delete flag is set.
struct RecordTrial {
    bool appended = false;
    bool copyCurrent = false;
    std::vector<std::pair<int, Value>> fields;
    std::optional<bool> deleted;
};

class WorkArea {
  public:
    // Takes the opened table. `engine` is the engine name as opened ("DBFNTX", "FOXDBE", ...),
    // `fileName` the name as the caller gave it, with the extension the engine added.
    WorkArea(int number, std::string alias, std::string engine, std::string fileName,
             std::unique_ptr<DataComponent> data);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    // --- Identity.
    int number() const { return number_; }
    const std::string& alias() const { return alias_; }  // upper case
    const std::string& engineName() const { return engine_; }
    const std::string& fileName() const { return fileName_; }  // DBINFO(1)
    std::uint64_t serial() const { return serial_; }           // unique per opening, program-wide
    bool shared() const { return data_->mode().shared; }
    bool readOnly() const { return data_->mode().readOnly; }
    DataComponent& data() { return *data_; }
    const TableLayout& layout() const { return data_->layout(); }

    // --- Orders. The order layer attaches its hooks after the open (the area owns them and calls close()
    // on them when it closes). nullptr: no orders.
    void setOrderHooks(std::unique_ptr<OrderHooks> hooks);
    OrderHooks* orderHooks() const { return hooks_.get(); }

    // --- Hooks for filters and relations. The filter is asked with the candidate record in the buffer and
    // hides the records it answers false for; the after-move hook runs after every positioning (relations).
    void setFilter(std::function<bool()> filter, std::string text = {});
    bool hasFilter() const { return bool(filter_); }
    const std::string& filterText() const { return filterText_; }
    void setAfterMove(std::function<void()> hook);
    bool hasAfterMove() const { return bool(afterMove_); }

    // --- Position and navigation. These honour the controlling order, the filter and SET DELETED, and
    // notify clients (8 before, 10 after). Every move (and append) clears found().
    std::uint32_t recNo() const { return recno_; }  // lastRec() + 1 at the end-of-file record
    std::uint32_t lastRec();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    void setFound(bool f) { found_ = f; }
    void goTop();
    void goBottom();
    void goTo(std::uint32_t recno);  // any record, hidden or not; out of range: end of file
    void skip(long n);               // n = 0 re-reads the current record
    long skipper(long n);            // moves up to n visible records, stays on a record, answers the count
    // A shared table: the record count and the current record as the files hold them now, and nothing
    // that was read ahead is kept, so that the reads that follow show what other programs wrote until now
    // (a browse's move that the user makes, a cell editor opening). A changed record in the buffer stays
    // as it is. No move: nothing is notified. Nothing in an exclusive table.
    void reread();
    double position();  // 0..100
    void goPosition(double percent);

    // For the order layer and positioning functions (seek, locate) built on this area:
    // writes a changed record through, clears found(), then notifies NOTIFY_BEFORE_MOVE;
    void moveStarting();
    // positions on `recno` (0 or past the end: end of file) without visibility checks, then notifies
    // NOTIFY_MOVED and runs the after-move hook;
    void moveFinished(std::uint32_t recno);
    // loads record `recno` into the buffer without notifications or hooks (0 or past the end: the
    // end-of-file record). A changed record is written through first. BOF() is left as it is: the move
    // that follows sets it. Used to evaluate keys.
    void loadRecord(std::uint32_t recno);
    // whether the record in the buffer passes SET DELETED and the filter;
    bool recordVisible();
    // whether the current record passes SET DELETED and the filter and the controlling order (if any) holds
    // it inside its scopes: false at the end of file;
    bool currentLetThrough();
    // writes a changed record through (the orders learn of it); nothing when it is unchanged;
    void writeThrough() { writeBack(); }
    // whether SET DELETED hides deleted records;
    bool hiddenDeleted() const;
    // the record after `recno` in natural order, 0 past the end (at the known end a shared table looks
    // again for records another process appended).
    std::uint32_t nextInNaturalOrder(std::uint32_t recno);

    // --- Fields of the record in the buffer (1-based indexes).
    int fCount() const { return int(layout().fields.size()); }
    int fieldPos(std::string_view name) const;  // case-blind, trailing blanks ignored; 0 when none
    const FieldDesc& field(int index) const;    // REQUIRES: 1 <= index <= fCount()
    Value fieldGet(int index);                  // raises genCode 65 for a bad index
    // Raises 62 (wrong type), 63 (number too wide), 77 (read-only), 76 (shared and not locked).
    void fieldPut(int index, const Value& v);
    // The genCode fieldPut would raise for the value itself: 62 (wrong type), 63 (too wide), 0 when the field
    // takes it. Raises 65 for a bad index; read-only and lock state are not looked at.
    int fieldFault(int index, const Value& v) const;
    // Writes the stored bytes of a non-memo field unchanged (copied from a field of the same type, length and
    // decimals of another record), with fieldPut's checks and notification; as fieldPut, it clears the
    // field's NULL bit in a Visual FoxPro table.
    void fieldPutBytes(int index, const char* bytes);
    // Makes a field that may hold NULL (Visual FoxPro) NULL, its bytes as they are, with fieldPut's checks
    // and notification; nothing for another field.
    void fieldPutNull(int index);
    // The first open order whose key or FOR condition cannot be made for `trial`, as a write of it would
    // make them, and why (order 0: every order can make them, or the area has none). Nothing is written and
    // nothing changes: buffer, pending changes and position are as before, no client hears of it, no error
    // reaches the error handler. Raises as fieldPut does for a value a field of `trial` cannot take.
    KeyFault orderFault(const RecordTrial& trial);
    bool deleted() const;
    void deleteRecord();
    void recall();
    const char* recordBytes() const { return buf_.data(); }

    // The record buffer (fields, memo values not yet written, position) kept while it lives and put back
    // at its end, for the order layer, which loads other records while the area's record is being written.
    class KeptRecord {
      public:
        explicit KeptRecord(WorkArea& area)
            : area_(area),
              bytes_(area.buf_),
              memos_(area.pendingMemos_),
              recno_(area.recno_),
              eof_(area.eof_),
              bof_(area.bof_) {}
        ~KeptRecord() {
            area_.buf_.swap(bytes_);
            area_.pendingMemos_.swap(memos_);
            area_.recno_ = recno_;
            area_.eof_ = eof_;
            area_.bof_ = bof_;
        }
        KeptRecord(const KeptRecord&) = delete;
        KeptRecord& operator=(const KeptRecord&) = delete;
        // The buffer shows `bytes` (a record of the area's layout) until the record kept is put back.
        void show(const char* bytes) { std::copy(bytes, bytes + area_.buf_.size(), area_.buf_.begin()); }

      private:
        WorkArea& area_;
        std::vector<char> bytes_;
        std::vector<std::pair<int, std::string>> memos_;
        std::uint32_t recno_;
        bool eof_, bof_;
    };

    // --- Records and locks.
    // Appends a blank record, makes it current and locked. False when a shared table refused the append
    // lock (NETERR).
    bool append();
    // As append(), but the new record holds `bytes` (a whole record of this table, its memo references
    // blank) instead of blanks; clients hear what append() sends and no field change. A table with orders
    // gets the record written back like a changed one (the orders learn of it then); without orders it is
    // stored as given and the buffer is unchanged.
    bool appendBytes(const char* bytes);
    // As appendBytes(), the record also holding `memos` (memo field values by field index from 0) from the
    // start: a shared table holds the record whole from its append on (the memo values are stored first),
    // its keys following with its write back. Clients hear what append() sends.
    bool appendWhole(const char* bytes, const std::vector<std::pair<int, std::string>>& memos);
    // As appendBytes() for `count` records stored one after the other at `records`, in that order; the last
    // one is current afterwards. An exclusive table without orders, clients or after-move hook stores them
    // with one move; other tables take them one by one. Answers how many were appended: fewer than `count`
    // only when a shared table refused an append (NETERR).
    std::size_t appendBlock(const char* records, std::size_t count);
    bool rLock(std::uint32_t recno);  // accumulates; false when refused
    void rUnlock(std::uint32_t recno);
    bool fLock();
    void unlockAll();  // record and file locks; writes a changed record through first
    // The lock of record `recno` (0: every record and file lock) released without writing anything.
    void releaseLocks(std::uint32_t recno);
    bool isLocked(std::uint32_t recno) const;
    bool holdsLocks() const { return !locks_.empty() || fileLocked_; }  // any record or the file
    std::vector<std::uint32_t> lockList() const;                        // ascending
    void discardChanges();  // forgets the unsaved changes of the record in the buffer (not an append)
    void commit();          // writes the changed record and everything pending to the files
    // REQUIRES exclusive use (else genCode 75). The open orders are replaced together with the table
    // (DataComponent::CompanionFiles, OrderHooks::writeOrderJournals).
    void pack();
    void zap();

    // --- Clients and notifications.
    void registerClient(const ObjectRef& client);  // registering twice registers once
    void deregisterClient(const ObjectRef& client);
    const std::vector<ObjectRef>& clients() const { return clients_.objects(); }
    void suspendNotifications() { ++suspended_; }
    void resumeNotifications() {
        if (suspended_ > 0) --suspended_;
    }
    void resetNotifications() { suspended_ = 0; }
    // Sends `code` to every client (nothing while suspended).
    void notify(int code);

    // Commits, closes the orders and the files, drops clients. Idempotent.
    void close();

  private:
    bool appendFrom(const char* bytes,
                    bool stored);  // append(), appendBytes(); `stored`: nothing to write back
    void beginAppend();            // checks before an append; writes a changed record through
    // appendFrom after beginAppend. A record to be written back waits for that write to be counted in a
    // shared table's header (DataComponent::appendAwaitingWrite).
    bool placeAppended(const char* bytes, bool stored);
    // The buffer holds `bytes`, appended as record `recno`; `stored`: nothing to write back.
    void standOnAppended(const char* bytes, std::uint32_t recno, bool stored);
    void writeBack();  // the changed record to the file
    // writeBack's write: the record, its memo values and its orders' keys as one unit (write_unit.h). When
    // the error handler gives up a refused write, the files are as before it and the buffer holds what
    // the table holds.
    void writeUnit();
    // After a given-up write: the buffer as the table holds the record (an appended record the table never
    // got, or took back, is gone: the area stands at the end of file).
    void settleAfterRefusal(bool appended);
    void prepareChange();                // checks before a write; beforeChange hook
    void dropUnwritableChange();         // a change whose keys cannot be made: back to the table's record
    void readInto(std::uint32_t recno);  // buffer <- record (or the empty end-of-file record)
    // Packs (or zaps) the table and its open orders as one change.
    void replaceWithOrders(bool zap);
    // As readInto, unless the buffer holds `recno` already (nextVisible and firstVisible leave there the
    // record they answer).
    void settleOn(std::uint32_t recno);
    std::uint32_t nextVisible(std::uint32_t from, bool forward);
    std::uint32_t firstVisible(bool fromTop);

    int number_;
    std::string alias_, engine_, fileName_;
    std::uint64_t serial_;
    std::unique_ptr<DataComponent> data_;
    std::unique_ptr<OrderHooks> hooks_;
    std::function<bool()> filter_;
    std::string filterText_;
    std::function<void()> afterMove_;

    std::vector<char> buf_;
    std::vector<std::pair<int, std::string>> pendingMemos_;  // field index (0-based), new value
    std::uint32_t recno_ = 0;
    bool eof_ = true, bof_ = true, found_ = false;
    bool dirty_ = false, appended_ = false;
    bool writing_ = false;       // writeUnit is under way: writing back is its business alone
    std::vector<char> unitBuf_;  // the buffer as the unit began (memo references not yet changed)

    std::set<std::uint32_t> locks_;
    bool fileLocked_ = false;
    DbClientList clients_;
    int suspended_ = 0;
    bool closed_ = false;
};

}  // namespace xpp
