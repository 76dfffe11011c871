// One order of an order bag, as the engine-independent order layer sees it: an NTX file, or one tag of a
// CDX file. The order layer (order_list.h) evaluates keys and FOR conditions, keeps UNIQUE orders unique and
// drives these classes; an order component (NTX, CDX) implements them over its file format.
//
// Keys at this interface are always the order's full key width (info().keyLength bytes): character keys
// padded with blanks, other types in the component's byte encoding, so that unsigned byte comparison
// (memcmp order) is the key order. A component that stores keys otherwise (trimmed, compressed) converts at
// its boundary.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/key_bytes.h"
#include "platform/value/value.h"

namespace xpp {

// The key type a value would give an order whose type is not known yet: 'C', 'N', 'D' or 'L'; 0 for any
// other value.
inline char keyTypeOf(const Value& v) {
    if (v.isString()) return 'C';
    if (v.isNumber()) return 'N';
    if (v.isDate()) return 'D';
    if (v.isLogical()) return 'L';
    return 0;
}

// What an order is: stored in the file, given to OrderBag::create.
struct OrderInfo {
    std::string tagName;  // as stored; an NTX file without one reports its file's base name upper-cased
    std::string keyText;  // the key expression as stored
    std::string forText;  // the FOR condition as stored, "" when none
    char keyType = 'C';   // 'C', 'N', 'D' or 'L'
    int keyLength = 0;    // bytes of the key (C: 1..256; N: total width; D: 8; L: 1) as the file stores them
    int keyDecimals = 0;  // decimals of numeric keys
    bool unique = false;
    bool descending = false;
};

// The sequence in which an order's entries follow each other: keys by unsigned bytes, ascending unless
// keysDescending; entries with equal keys by record number, ascending unless recnosDescending.
struct EntryOrder {
    bool keysDescending = false;
    bool recnosDescending = false;

    // <0, 0, >0 as entry (ka, ra) comes before, equals, or comes after (kb, rb) (keys of equal width; a
    // shorter key that begins the other counts as the smaller).
    int compare(std::string_view ka, std::uint32_t ra, std::string_view kb, std::uint32_t rb) const;
    // Key part only, over the length of `prefix` (entries whose key begins with `prefix` compare 0).
    int compareKeyPrefix(std::string_view key, std::string_view prefix) const {
        const std::size_t n = std::min(key.size(), prefix.size());
        int c = compareKeyBytes(key.data(), prefix.data(), n);
        if (c == 0 && key.size() < prefix.size()) c = -1;
        return keysDescending ? -c : c;
    }
    bool less(std::string_view ka, std::uint32_t ra, std::string_view kb, std::uint32_t rb) const {
        return compare(ka, ra, kb, rb) < 0;
    }
};

// A walker over an order's entries in the order's sequence (EntryOrder). A cursor belongs to one order and
// must not outlive it. Any change of the order (insert, remove, build, or another process's change seen by
// beginAccess) invalidates every cursor of the order: after one, the only calls allowed on an old cursor are
// first, last, seek, seekEntry and goFraction (the order layer re-positions through seekEntry). All calls
// must happen inside beginAccess/endAccess of the order.
class OrderCursor {
  public:
    virtual ~OrderCursor() = default;

    // Each positioning call returns true when the cursor stands on an entry; false leaves it off the order
    // (valid() false) - past the end after next/seek, before the beginning after prev.
    virtual bool first() = 0;
    virtual bool last() = 0;
    virtual bool next() = 0;
    virtual bool prev() = 0;
    // The first entry whose key is not before `prefix` in the sequence (keys compared over prefix.size(),
    // 0 < prefix.size() <= keyLength; an empty prefix behaves as first()). With `after` true: the first
    // entry whose key comes after every key that begins with `prefix` (so prev() then gives the last match).
    virtual bool seek(std::string_view prefix, bool after = false) = 0;
    // Positions on the entry (key, recno) (key of full width) and returns true; false when the order does not
    // hold that entry (the position is then the place where it would be, possibly past the end).
    virtual bool seekEntry(std::string_view key, std::uint32_t recno) = 0;

    virtual bool valid() const = 0;
    // REQUIRES: valid(). The view stays good until the cursor moves or the order changes.
    virtual std::string_view key() const = 0;
    virtual std::uint32_t recno() const = 0;

    // Approximate relative position of the current entry in the whole order: 0.0 at the first entry, 1.0 at
    // the last, monotone in between (a component may estimate from its tree shape). REQUIRES: valid().
    virtual double fraction() const = 0;
    // Positions on an entry near `f` (0.0 = first, 1.0 = last), the inverse estimate of fraction().
    // False when the order is empty.
    virtual bool goFraction(double f) = 0;

    // The record number of the entry `k` steps further (k < 0: back) in the sequence when the cursor has it
    // at hand without reading the file (the same page), else 0. A hint for reading ahead. REQUIRES: valid().
    virtual std::uint32_t recnoAhead(int k) const {
        (void)k;
        return 0;
    }
};

// Entries handed to OrderFile::build, already sorted in the order's EntryOrder.
class EntryStream {
  public:
    virtual ~EntryStream() = default;
    // The number of entries the stream yields in all (known before the first next(), so that a component
    // can plan its tree).
    virtual std::uint64_t size() const = 0;
    // Next entry; false at the end. `key` (full width) stays valid until the next call.
    virtual bool next(std::string_view& key, std::uint32_t& recno) = 0;
    // Whether entryAt() answers: the stream holds every entry in memory, in order.
    virtual bool randomAccess() const { return false; }
    // Entry `i` (0-based) in order, on any thread, beside other such calls, while next() is not called.
    // `key` is valid while `scratch` is and until the stream goes. REQUIRES: randomAccess(); i < size().
    virtual void entryAt(std::uint64_t i, std::string_view& key, std::uint32_t& recno,
                         std::string& scratch) const {
        (void)i;
        (void)scratch;
        key = {};
        recno = 0;
    }
};

// An EntryStream over entries held in memory (tests, small builds). `keys` and `recnos` run in parallel.
class VectorEntryStream : public EntryStream {
  public:
    VectorEntryStream(std::vector<std::string> keys, std::vector<std::uint32_t> recnos)
        : keys_(std::move(keys)), recnos_(std::move(recnos)) {}
    std::uint64_t size() const override { return keys_.size(); }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        if (pos_ >= keys_.size()) return false;
        key = keys_[pos_];
        recno = recnos_[pos_];
        ++pos_;
        return true;
    }

  private:
    std::vector<std::string> keys_;
    std::vector<std::uint32_t> recnos_;
    std::size_t pos_ = 0;
};

class OrderFile {
  public:
    virtual ~OrderFile() = default;
    OrderFile() = default;
    OrderFile(const OrderFile&) = delete;
    OrderFile& operator=(const OrderFile&) = delete;

    virtual const OrderInfo& info() const = 0;
    virtual EntryOrder entryOrder() const = 0;
    // Components whose files do not record the key type (NTX) report keyType '?' until the order layer,
    // having evaluated the key expression, tells them the type here. Others ignore it.
    virtual void setKeyType(char type) { (void)type; }

    // The key bytes of value `v` for this order. A value whose type does not fit the key type returns
    // false (the order layer raises the argument error). With `prefix` false the result has the full key
    // width (text cut or blank-padded; numbers formatted with the key's width and decimals). With `prefix`
    // true (seek and scope values) a text is cut to the key width but not padded; other types are full width.
    virtual bool encodeKey(const Value& v, bool prefix, std::string& out) const = 0;

    virtual std::unique_ptr<OrderCursor> cursor() = 0;

    // REQUIRES: inside beginAccess(true). `key` has the full width. insert places the entry where the
    // EntryOrder puts it (the order layer keeps UNIQUE orders unique; insert itself stores what it is given).
    // remove returns false when the entry is not in the order.
    virtual void insert(std::string_view key, std::uint32_t recno) = 0;
    virtual bool remove(std::string_view key, std::uint32_t recno) = 0;
    // Replaces the whole content with `sorted` (empty stream: empty order). REQUIRES: inside
    // beginAccess(true); the stream is in entryOrder().
    virtual void build(EntryStream& sorted) = 0;
    // Number of entries. REQUIRES: inside beginAccess.
    virtual std::uint64_t keyCount() = 0;

    // Concurrency. beginAccess takes the file's lock (the index semaphore of the formats' locking scheme;
    // waits for it) when the file is shared, re-reads the header and drops cached pages when another process
    // changed the file (the change counter or root moved). endAccess writes what changed (bumping the
    // file's change counter once per write access that changed something) and releases the lock. They nest:
    // only the outermost pair locks; `write` of an inner call requires the outer one to be a write access.
    // An exclusively opened file takes no lock. A read-only file raises genCode 77 on beginAccess(true).
    // The outermost endAccess called while an exception raised inside the access unwinds (a failed
    // operation) writes nothing of that access, forgets its unwritten changes, releases the lock and does not
    // throw. An access that began while another exception was unwinding already (a record written back by a
    // destructor) is no failed one for that exception: it writes what it changed.
    virtual void beginAccess(bool write) = 0;
    virtual void endAccess() = 0;
    // Increases whenever the content may have changed (own writes, builds, another process's changes seen
    // by beginAccess). The order layer compares it to know when cursors and cached counts are stale.
    virtual std::uint64_t version() const = 0;
};

// One file holding one or more orders: an NTX file (always exactly one order once created) or a CDX file.
class OrderBag {
  public:
    virtual ~OrderBag() = default;
    OrderBag() = default;
    OrderBag(const OrderBag&) = delete;
    OrderBag& operator=(const OrderBag&) = delete;

    virtual const std::string& path() const = 0;       // the full path as opened or created
    virtual int count() const = 0;                     // orders in the bag
    virtual OrderFile& order(int i) = 0;               // 0-based; REQUIRES: 0 <= i < count()
    virtual int find(std::string_view tag) const = 0;  // case-blind; -1 when absent

    // Adds an empty order described by `info` (a tag of the same name, case-blind, is replaced in place and
    // keeps its position; an NTX bag replaces its only order) and returns it; fill it with build().
    // Raises a run-time error (genCode 64 for a key too long for the format, 70/74 for file errors).
    virtual OrderFile& create(const OrderInfo& info) = 0;
    // Removes the order named `tag` (case-blind) from the file; false when there is none.
    virtual bool destroy(std::string_view tag) = 0;
    // Writes everything pending to the file (commit).
    virtual void flush() = 0;

    // A write unit: one record written with its table, its memo file and its other order files, whole or
    // not at all. beginUnit() begins the outermost write access to every order of the bag, and what the
    // orders change meanwhile is held in memory; writeNewPages() writes the pages the file grows by (nothing
    // on disk leads to them yet); writeChanges() writes the rest (pages in place, then the header), the
    // access still open; endUnit() ends the access. abandonUnit() ends it instead, at any point after
    // beginUnit() (also after writeChanges()): the file is as it was at beginUnit() (cut back, the bytes in
    // place put back) and what this open knew of the changes is forgotten. Reports nothing itself.
    virtual void beginUnit() = 0;
    virtual void writeNewPages() = 0;
    virtual void writeChanges() = 0;
    virtual void endUnit() = 0;
    virtual void abandonUnit() = 0;
};

// How a bag is opened.
struct BagOpen {
    bool shared = true;  // false: this process has the table exclusively, no locks taken
    bool readOnly = false;
};

// An order component ("NTXDBE", "CDXDBE").
class OrderEngine {
  public:
    virtual ~OrderEngine() = default;
    virtual std::string name() const = 0;       // "NTXDBE"
    virtual std::string extension() const = 0;  // with the point: ".NTX"
    virtual bool multipleOrders() const = 0;    // true when a bag holds several orders (tags)

    // Opens an existing bag. Raises a run-time error (genCode 71 cannot open, 41 not a valid file of this
    // format) and never returns null.
    virtual std::unique_ptr<OrderBag> open(const std::string& path, const BagOpen& how) = 0;
    // Creates a new, empty bag at `path`, replacing a file of that name. Raises genCode 70 on failure.
    virtual std::unique_ptr<OrderBag> create(const std::string& path, const BagOpen& how) = 0;
};

// The order components by name (case-blind). Program-wide: engines are registered once at start-up, before
// other threads use them; "NTXDBE" is always present. Returns nullptr for an unknown name.
OrderEngine* orderEngine(std::string_view name);
// Registers a component under its name(); false (and `engine` is dropped) when that name is taken.
bool registerOrderEngine(std::unique_ptr<OrderEngine> engine);

}  // namespace xpp
