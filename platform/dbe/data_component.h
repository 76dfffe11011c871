// A data component: one open table of one data engine ("DBFDBE", "FOXDBE"; "SDFDBE" and "DELDBE" implement
// it too). Whatever the file holds, records are presented in the DBF record layout: byte 0 the delete flag
// (' ' or '*'), then the fields at TableLayout offsets, each in the DBF storage of its type. The work area
// owns one component and drives it; components know nothing of work areas or orders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/field_desc.h"
#include "platform/dbe/table_code_page.h"
#include "platform/value/value.h"

namespace xpp {

// How a table is opened.
struct OpenMode {
    bool shared = false;
    bool readOnly = false;
    // The table is opened with the CDX order component: it locks at the FoxPro offsets, as other programs
    // lock tables they open with a CDX driver.
    bool cdxOrders = false;
};

// Files that a pack or zap replaces together with the table (files that describe its records by
// number, such as indexes). The component names them in
// its journal and, while the old table is still readable, calls `write`, which leaves the new content of each
// file beside it as "<file>.pk~" (synced); the component's commit then replaces each file with it.
struct CompanionFiles {
    std::vector<std::string> paths;
    std::function<void()> write;
};

class DataComponent {
  public:
    virtual ~DataComponent() = default;
    DataComponent() = default;
    DataComponent(const DataComponent&) = delete;
    DataComponent& operator=(const DataComponent&) = delete;

    virtual std::string engineName() const = 0;   // the data engine: "DBFDBE", "FOXDBE", ...
    virtual const std::string& path() const = 0;  // the table file as found on disk
    virtual const TableLayout& layout() const = 0;
    virtual const OpenMode& mode() const = 0;

    // Records in the table (deleted ones included).
    virtual std::uint32_t recordCount() = 0;
    // Shared tables: re-reads what other processes may have changed (record count; drops read caches).
    // Answers true when the table changed since the last refresh. Exclusive tables answer false.
    virtual bool refresh() = 0;

    // REQUIRES: 1 <= recno <= recordCount(); `dst`/`src` hold layout().recordLength bytes.
    virtual void readRecord(std::uint32_t recno, char* dst) = 0;
    // A hint that record `recno` will be read soon: a component may start bringing it closer. Never raises.
    virtual void prefetchRecord(std::uint32_t recno) { (void)recno; }
    // Reads the records [first, first + count) into `dst`, one after the other, as readRecord would show
    // them, on any thread and beside other such reads, while the table's own thread changes nothing. Answers
    // false, raising nothing, when it cannot (a failed or short read, records not yet in the file, a
    // component that does not read this way): the table's thread then reads them with readRecord.
    virtual bool readRecordsConcurrently(std::uint32_t first, std::uint32_t count, char* dst) const {
        (void)first;
        (void)count;
        (void)dst;
        return false;
    }
    virtual void writeRecord(std::uint32_t recno, const char* src) = 0;
    // Appends `src` as a new last record and answers its number. A shared table takes its append lock and
    // locks the new record (it stays locked); 0 when either lock is refused (nothing written).
    virtual std::uint32_t appendRecord(const char* src) = 0;
    // Appends `count` records stored one after the other at `src`, as appendRecord() one by one would, and
    // answers how many were appended (fewer than `count` only when an append was refused).
    virtual std::size_t appendRecords(const char* src, std::size_t count) {
        const std::size_t len = layout().recordLength;
        for (std::size_t i = 0; i < count; ++i)
            if (appendRecord(src + i * len) == 0) return i;
        return count;
    }
    // As appendRecord, for a record that is written again (with its keys, as a write unit) before anything
    // else is: a shared table counts it in its header only with that unit's header, so that a record whose
    // keys were never written is past the header's count after a crash (see uncountedFrom()).
    virtual std::uint32_t appendAwaitingWrite(const char* src) { return appendRecord(src); }
    // The first record that the file held past its header's count when this open found no other open of
    // the table (a writer cut off after writing the record, perhaps before its keys); 0 when none. The
    // records from there on are in the table; orders attached to it add the keys they lack for them.
    virtual std::uint32_t uncountedFrom() const { return 0; }
    // The bytes of a new, empty record.
    virtual void blankRecord(char* dst) const = 0;
    // Why record `recno` as the file holds it does not read whole into the structure (a delimited line with
    // more or fewer fields than the structure), as a phrase; "" when it does or the component cannot tell.
    virtual std::string recordFault(std::uint32_t recno) {
        (void)recno;
        return {};
    }

    // Fields kept in the memo file (types M and V; G, P in Fox tables).
    // Reads the value referenced by the field bytes at `ref` of record `recno` (type "M" value for M, "C"
    // for the others); a damaged one raises genCode 73 naming the table, `recno` and the field.
    virtual Value readMemo(const FieldDesc& f, const char* ref, std::uint32_t recno) = 0;
    // Stores `data` for the field whose reference is at `ref` and rewrites the reference there. The record
    // itself is written by the caller.
    virtual void writeMemo(const FieldDesc& f, char* ref, std::string_view data) = 0;

    // A write unit: one record written with its memo and order files, whole or not at all (the work area
    // drives it). From beginUnit() on, what writeMemo() and writeRecord() change is kept aside; a record
    // still gathered for appending is written by writeRecord(), the table's header only by
    // writeUnitHeader() (after the orders' pages); endUnit() keeps all of it. abandonUnit() puts the table
    // and memo file back as they were at beginUnit(), and what this open knew of them (records gathered for
    // appending wait again). Components that write nothing ahead keep the defaults.
    virtual void beginUnit() {}
    virtual void writeUnitHeader() {}
    virtual void endUnit() {}
    virtual void abandonUnit() {}
    // Whether writeRecord(recno) changes only what this open holds in memory (a record still gathered for
    // appending): such a write touches no file, so it needs no unit.
    virtual bool gathered(std::uint32_t recno) const {
        (void)recno;
        return false;
    }
    // Writes the records still gathered for appending (the area's record among them): in a unit, before
    // the orders' pages in place are written.
    virtual void flushAppends() {}
    // After an abandoned unit that is given up: the appended record `recno`, never written or held blank,
    // goes from the table when it can (a gathered one always; a shared table's when it is still the last).
    // Answers whether the table no longer has it.
    virtual bool withdrawAppend(std::uint32_t recno) {
        (void)recno;
        return false;
    }

    // Writes everything pending (records, memo and table headers) to the files.
    virtual void commit() = 0;
    // Commits and closes the files; idempotent.
    virtual void close() = 0;

    // Locks. Exclusive tables answer true and lock nothing. A record lock conflicts with the same record's
    // lock and with the file lock held through any other open of the file, in this or another process.
    virtual bool lockRecord(std::uint32_t recno) = 0;
    virtual void unlockRecord(std::uint32_t recno) = 0;
    virtual bool lockFile() = 0;
    virtual void unlockFile() = 0;

    // REQUIRES: opened exclusively and read-write. pack removes the records whose delete flag is set and
    // compacts the memo file; zap removes every record and empties the memo file. Either leaves the files
    // readable and consistent if the process dies midway: the table, its memo file and `companions` are all
    // old or all new afterwards, or the next open of the table completes the change.
    virtual void pack(const CompanionFiles& companions) = 0;
    virtual void zap(const CompanionFiles& companions) = 0;

    // The DBF header's "has a structural index" flag (byte 28, bit 0). Components without one answer false
    // and ignore the setter.
    virtual bool structuralIndex() const = 0;
    virtual void setStructuralIndex(bool on) = 0;
    // The code page byte of the header (0 when none).
    virtual int codePage() const = 0;
    // What the table declares of its text's code page: the header byte and its ".cpg" file.
    virtual CodePageMark codePageMark() const { return {std::uint8_t(codePage()), std::nullopt}; }
    // The Visual FoxPro version byte (0x30-0x32) of a Visual FoxPro table; 0 for every other table.
    virtual std::uint8_t visualFoxProVersion() const { return 0; }
    // Whether records carry a delete flag. Components without one (text tables) ignore delete and recall.
    virtual bool keepsDeleteFlag() const { return true; }
};

}  // namespace xpp
