// The orders of one work area: the open order bags, the list of their orders with compiled key and FOR
// expressions, the controlling order with its scopes, navigation in index order, seeking, and the upkeep of
// every open order when records change. The area owns it as its OrderHooks.
//
// Keys and FOR conditions are evaluated on the area's record buffer with the area made current for the
// evaluation. UNIQUE orders hold, for each distinct key, the lowest record number that has it (and passes the
// FOR condition), after any sequence of changes as after a rebuild.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/fast_key.h"
#include "platform/dbe/long_walk.h"
#include "platform/dbe/order_file.h"
#include "platform/dbe/order_hooks.h"
#include "platform/sys/whole_file_lock.h"
#include "platform/value/value.h"

namespace xpp {

class OrderSorter;
class BreakOnErrorWhenNeeded;

class OrderList final : public OrderHooks, public OrderStepBatches {
  public:
    // `engine` is the area's order component.
    OrderList(WorkArea& area, OrderEngine& engine);
    ~OrderList() override;
    OrderList(const OrderList&) = delete;
    OrderList& operator=(const OrderList&) = delete;

    // The list of `area`, created when the area's engine has an order component and the area has none yet.
    // Raises genCode 58 when the engine has no order component.
    static OrderList& of(WorkArea& area);
    // The list of `area`; nullptr when it has none. A type compare rather than a dynamic_cast: every seek
    // and every order query asks.
    static OrderList* existingOf(const WorkArea& area);
    OrderEngine& engine() const { return engine_; }

    // --- The list.
    // Opens the bag at `path` (the extension added when missing, the name found case-blind) and appends its
    // orders; focus unchanged. A bag already open in the list is not opened twice. The file is locked whole
    // (`flock`) as the table is: shared for a shared area, exclusively for an exclusive one. Raises 71/41 for
    // the file (71 with osCode 32 when it is held elsewhere in a way that excludes this open), 20/21 when a
    // stored expression does not compile.
    void addBag(const std::string& path);
    // addBag that answers false, opening nothing, when the bag is held elsewhere in a way that excludes
    // this area's open mode (raises on other failures).
    bool tryAddBag(const std::string& path);
    void clear();    // closes every bag
    void rebuild();  // rebuilds every order from the table
    int count() const { return int(orders_.size()); }
    int focus() const { return focus_; }  // 0: natural order
    // Makes order n (1..count) controlling, 0 the natural order; other numbers change nothing. Answers the
    // previous controlling order's name ("" for none). The record pointer does not move.
    std::string setFocus(int n);
    int find(std::string_view name) const;  // 1-based, case-blind; 0 when none
    // REQUIRES: 1 <= n <= count().
    const OrderInfo& info(int n) const;
    const std::string& bagPath(int n) const;
    std::string name(int n) const;
    // Keys of order n; for the controlling order only those inside its scopes. A changed record in the
    // area's buffer is written first, so that it counts as it will be written.
    std::uint64_t keyCount(int n);

    // --- Creation.
    // FOR condition and direction for the next create() only.
    void condSet(std::string forText, bool descending);
    // Builds an order over every record: `keyBlock` (NIL: the compiled key text) is evaluated once per
    // record; maintenance uses `keyText`. An NTX bag is created or overwritten; a CDX bag gains (or replaces)
    // the tag and, when it was not open, is opened whole. The new order is controlling and the area goes top.
    // On an error nothing is registered and no half-built order remains. Raises 64 for a key over 256 bytes
    // or empty, 2 for a key of no indexable type or changing type, 1 without a key text.
    void create(const std::string& bag, const std::string& tag, const std::string& keyText,
                const Value& keyBlock, bool unique);
    // Removes the order named `tag` from its bag and the list (an NTX bag's file is deleted). False when
    // there is none.
    bool destroy(std::string_view tag);

    // --- Seek and scopes (controlling order; raise 69 without one, 2 for a value of the wrong type).
    // Positions on the first (last: the last) visible record whose key begins with `value`'s key bytes
    // (an empty text: any key), inside the scopes. Not found: end of file, or with `soft` the next greater
    // key. Sets found() and answers it.
    bool seek(const Value& value, bool soft, bool last);
    // Selector 1 top, 2 bottom, 255 both.
    void setScope(int selector, const Value& value);
    Value scope(int selector) const;  // NIL when unset (255 answers the top)
    void clearScope(int selector);

    // --- OrderHooks.
    bool controlling() const override { return focus_ > 0; }
    std::uint32_t first() override;
    std::uint32_t last() override;
    std::uint32_t next(std::uint32_t recno) override;
    std::uint32_t prev(std::uint32_t recno) override;
    std::size_t stepsFrom(std::uint32_t recno, bool forward, std::uint32_t* out, std::size_t max) override;
    double position(std::uint32_t recno) override;
    std::uint32_t goPosition(double fraction) override;
    bool holds(std::uint32_t recno) override;
    void beforeChange(std::uint32_t recno) override;
    void beforeWrite(std::uint32_t recno) override;
    KeyFault keyFault() override;
    void afterWrite(std::uint32_t recno, bool appended) override;
    bool hasOrders() const override { return !orders_.empty(); }
    void beginUnit() override;
    void stageWrite(std::uint32_t recno, bool appended) override;
    void writeNewPages() override;
    void writeChanges() override;
    void endUnit() override;
    void abandonUnit() override;
    void forgetKeys() override;
    std::vector<std::string> orderFiles() override;
    void writeOrderJournals(bool zap) override;
    void reopenOrders() override;
    void close() override;
    void invalidate() override {}
    std::string keyText(int order) override;

  private:
    struct Bag {
        WholeFileLock openMode;         // released after the bag is closed
        std::unique_ptr<OrderBag> bag;  // null while a pack or zap has the file closed
        std::string path;               // the file, kept while it is closed
    };
    struct Entry {
        Bag* bag = nullptr;
        OrderFile* file = nullptr;
        BlockRef key, cond;
        std::unique_ptr<OrderCursor> cursor;
        std::uint64_t cursorVersion = 0;
        // Entries ahead of the cursor whose records were asked for, in the direction of `aheadForward`.
        int ahead = 0;
        bool aheadForward = true;
        std::optional<std::string> top, bottom;  // scope prefixes
        Value topValue, bottomValue;
        bool haveOld = false;
        bool oldIn = false;
        bool oldFromFields = false;  // the old key is written from the fields of oldRecord_ alone
        bool oldDeferred = false;    // and not made yet (oldKey is made from oldRecord_ when needed)
        std::uint32_t oldRecno = 0;
        std::string oldKey;
        bool haveNew = false;   // the key made by beforeWrite for newRecno
        bool newAsOld = false;  // that key is the old one, unchanged (newKey is not made)
        bool newIn = false;
        std::uint32_t newRecno = 0;
        std::string newKey;
        std::unique_ptr<FastKey> fastKey;  // when the key has a simple shape (looked for on first use)
        BlockRef fastKeyOf;                // the key that fastKey was looked for on
        Value fastValue;                   // the fast key's text, its storage reused record after record
        Value generalValue;                // the key's value when the evaluator made it
        int slot = 0;                      // its place in the bag, while a pack or zap has the bag closed
        char keyType = 'C';                // and its key type
    };

    void compile(Entry& e);
    // False when the FOR condition excludes the record; `out` is then only set when `always`.
    // With `holdOff`, the error handler is held off (holdOff->now()) before anything that may raise: the FOR
    // condition's or the key's evaluation, or a key of the wrong type; a key read straight from the fields
    // (a fast key) needs no such scope.
    bool keyOf(Entry& e, std::string& out, bool always = false, BreakOnErrorWhenNeeded* holdOff = nullptr);
    // Whether the record in the buffer, to be written as `recno`, has the old key of beforeChange (made or
    // not yet): a key written from the fields alone, and those fields hold the bytes they held then.
    bool keyAsBefore(const Entry& e, std::uint32_t recno) const;
    // The fast key of `e`, made on first use; null when the key has no simple shape.
    const FastKey* fastKeyFor(Entry& e);
    // Whether every order's key is written from the fields alone: a fast key and no FOR condition.
    bool fromFieldsAlone(const std::vector<Entry*>& entries);
    // Makes the old key beforeChange left to be made (oldDeferred) from the record as it was then.
    void makeOldKey(Entry& e);
    // The key of the record as it was, into e.oldKey; a key that cannot be made (other than by a file error)
    // leaves the record out of the order.
    void takeOldKey(Entry& e, BreakOnErrorWhenNeeded& holdOff);
    Entry& controllingEntry();
    OrderCursor& cursorOf(Entry& e);
    bool place(Entry& e, std::uint32_t recno);
    void noteCursor(Entry& e) { e.cursorVersion = e.file->version(); }
    bool inTop(const Entry& e, std::string_view key) const;
    bool inBottom(const Entry& e, std::string_view key) const;
    bool toFirst(Entry& e);
    bool toLast(Entry& e);
    std::uint32_t accept(Entry& e, bool ok, bool forward);
    // `recno`, which an entry of `e` names; raises genCode 41 when the table has no such record.
    std::uint32_t existing(Entry& e, std::uint32_t recno);
    std::uint32_t visibleFrom(Entry& e, bool ok, bool forward, std::string& key);
    void insertEntry(Entry& e, const std::string& key, std::uint32_t recno);
    void removeEntry(Entry& e, const std::string& key, std::uint32_t recno);
    void rebuildEntries(const std::vector<Entry*>& entries);
    // Builds into targets[i] the entries of entries[i] over the records: all of them, or with `packed` those
    // without delete flag, numbered as pack numbers them. `targetsOf` is asked for the targets once the keys
    // are evaluated (their files may be made meanwhile).
    void buildEntries(const std::vector<Entry*>& entries,
                      const std::function<std::vector<OrderFile*>()>& targetsOf, bool packed);
    // buildEntries' phases. The number of workers that may evaluate the keys of `entries` over `count`
    // records (1: only this thread).
    using Sorters = std::vector<std::unique_ptr<OrderSorter>>;
    int buildWorkersFor(const std::vector<Entry*>& entries, std::uint32_t count);
    // The keys of every record into `sorters` (one per entry), here or on `workers` threads.
    void gatherKeysHere(const std::vector<Entry*>& entries, Sorters& sorters, bool packed);
    void gatherKeysOnWorkers(const std::vector<Entry*>& entries, Sorters& sorters, bool packed, int workers);
    // Sorts each order's keys and writes them into its target, orders of different bags side by side when
    // there are `cores` to share.
    void writeBuilt(const std::vector<Entry*>& entries, const std::vector<OrderFile*>& targets,
                    Sorters& sorters, int cores);
    // Creation's phases (order_list_create.cpp). The bag file and the tag name a new order goes to.
    std::pair<std::string, std::string> createTarget(const std::string& bag, const std::string& tag) const;
    // The bag at `path` that gains the new order: the open one, else one created (`createdFile`) or opened,
    // and locked, here and handed over in `owned`; an open NTX bag leaves the list first.
    Bag* bagForCreate(const std::string& path, std::unique_ptr<Bag>& owned, bool& createdFile);
    // Lists the new order `file` of `bag` (with `owned`, the new bag and all its orders) with its maintenance
    // key and FOR condition, and makes it controlling.
    void registerCreated(Bag* bag, std::unique_ptr<Bag> owned, OrderFile& file, const BlockRef& key,
                         const BlockRef& cond);
    void dropBag(Bag* bag);
    Bag* findBag(const std::string& path) const;
    std::string resolveBagPath(const std::string& given) const;
    // As resolveBagPath for a bag that may be created: creationPath of sys/path.h in place of the case-blind
    // lookup.
    std::string newBagPath(const std::string& given) const;
    // Opens the bag at `path` (found, not in the list, its whole-file lock in `bag`) and adds its orders.
    void addOpened(const std::string& path, std::unique_ptr<Bag> bag);
    // Gives `entries` the keys they lack for the records past the table's header count that its open found
    // (DataComponent::uncountedFrom: a writer cut off between a record and its keys).
    void keyUncounted(const std::vector<Entry*>& entries);
    // The whole-file lock of the bag at `path` for this area's open mode. When another open excludes it:
    // with `refused` given, sets it and answers an unheld lock; else raises `genCode` with osCode 32.
    WholeFileLock lockBagFile(const std::string& path, int genCode, const char* operation,
                              bool* refused = nullptr) const;

    WorkArea& area_;
    OrderEngine& engine_;
    std::vector<std::unique_ptr<Bag>> bags_;
    std::vector<std::unique_ptr<Entry>> orders_;
    int focus_ = 0;
    std::string condFor_;
    bool condDescending_ = false;
    std::string seekPrefix_, seekKey_;  // seek's working keys, kept to reuse their memory
    std::vector<OrderBag*> unitBags_;   // the bags in the write unit under way
    std::string oldRecord_;             // the record as beforeChange made the old keys of
};

// Installs the order layer into the table engines (the hook that gives every newly opened area its order
// list and opens a structural CDX). Idempotent; done at start-up by the order functions' module.
void installOrderLayer();

}  // namespace xpp
