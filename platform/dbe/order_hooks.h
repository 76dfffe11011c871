// The boundary between a work area's data engine and its orders. The data side calls these hooks; the order
// layer (order engines NTX and CDX) implements them. The data side knows nothing else of orders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys/error.h"

namespace xpp {

class WorkArea;

// An order whose key or FOR condition cannot be made for a record: its number in the area's order list
// (1-based; 0: every order can make them), whether its FOR condition failed (else its key), and why.
struct KeyFault {
    int order = 0;
    bool forCondition = false;
    ErrorRef error;
};

class OrderHooks {
  public:
    virtual ~OrderHooks() = default;

    // --- Navigation. Only asked when controlling() is true; the area applies filter and deleted visibility
    // on top by calling next/prev again. 0 means "no such record" (end or beginning of the order/scope).
    virtual bool controlling() const = 0;
    virtual std::uint32_t first() = 0;  // first key in order (inside the scope)
    virtual std::uint32_t last() = 0;
    virtual std::uint32_t next(std::uint32_t recno) = 0;  // the record after recno in order
    virtual std::uint32_t prev(std::uint32_t recno) = 0;
    virtual double position(std::uint32_t recno) = 0;  // 0.0 .. 1.0 within the order (and scope)
    virtual std::uint32_t goPosition(double fraction) = 0;
    // Whether the order holds record `recno` inside its scopes (a record whose FOR condition is false, or
    // that a UNIQUE order does not hold, is passed over by scans that start on it).
    virtual bool holds(std::uint32_t recno) = 0;

    // --- Maintenance. The record buffer of the area holds the record named.
    // Before the first change to a clean record (field write, delete, recall): the buffer still holds the
    // old values, so the order layer can remember each order's old key.
    virtual void beforeChange(std::uint32_t recno) = 0;
    // Before the changed (or appended) record is written to the table: the buffer holds the new values.
    // Makes every order's key for them, so that a key that cannot be made raises before the table is
    // written; afterWrite then uses the keys made here.
    virtual void beforeWrite(std::uint32_t recno) { (void)recno; }
    // As beforeWrite would make them for the record in the buffer, without keeping them: the first order
    // whose FOR condition or key cannot be made. No error reaches the error handler.
    virtual KeyFault keyFault() { return {}; }
    // After the changed (or appended) record was written to the table: buffer holds the new values.
    virtual void afterWrite(std::uint32_t recno, bool appended) = 0;
    // The record written as one unit with the table and its memo file (the area drives it), after
    // beforeWrite: beginUnit() begins a write access to every open order file, whose changes are then held
    // in memory; stageWrite() makes the changes afterWrite makes; writeNewPages() writes the pages the
    // files grow by; (the table writes the record;) writeChanges() writes the pages in place and the
    // headers; endUnit() ends the accesses, and the keys beforeWrite made are used up. abandonUnit(), at any
    // point after beginUnit(): every order file as it was at beginUnit(), the keys kept for another try;
    // forgetKeys() then drops them when the write is given up.
    virtual bool hasOrders() const { return true; }  // whether any order is open to keep up
    virtual void beginUnit() {}
    virtual void stageWrite(std::uint32_t recno, bool appended) { afterWrite(recno, appended); }
    virtual void writeNewPages() {}
    virtual void writeChanges() {}
    virtual void endUnit() {}
    virtual void abandonUnit() {}
    virtual void forgetKeys() {}
    // Pack and zap replace the order files together with the table. orderFiles(): the open order files.
    // writeOrderJournals(zap) (called by the data side while the old table is still readable): writes
    // "<file>.pk~" beside each, synced, holding its orders over the records without delete flag numbered as
    // pack numbers them (no entries after a zap), then closes the order files. reopenOrders(): opens the
    // files so closed again (after the table's commit replaced them, or after a failure left them as they
    // were); raises when one cannot be opened, after dropping it from the list.
    virtual std::vector<std::string> orderFiles() = 0;
    virtual void writeOrderJournals(bool zap) = 0;
    virtual void reopenOrders() = 0;
    // The area closes: close every index file.
    virtual void close() = 0;
    // The table was changed by another process (the area re-read its header): drop page caches.
    virtual void invalidate() = 0;

    // --- Queries. The key expression of order `order` (0: the controlling order); "" when none.
    virtual std::string keyText(int order) {
        (void)order;
        return {};
    }
};

// Called by the data side right after a table was opened in an area whose engine has an order component
// (`orderComponent`, e.g. "CDXDBE"), before the area is positioned: the order layer attaches its hooks
// (and opens a structural bag). False when the structural bag is held elsewhere in a way that excludes
// this open (the open is then refused as a share conflict). Program-wide: installed once by the order
// layer; nullptr: none.
using OrderAttachFn = bool (*)(WorkArea& area, const std::string& orderComponent);
void setOrderAttach(OrderAttachFn fn);
OrderAttachFn orderAttach();

}  // namespace xpp
