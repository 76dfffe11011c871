// OrderList: rebuilding orders from the table (ordListRebuild, and pack's new orders). Keys are evaluated
// by worker threads when every key and FOR condition reads nothing but the record, else on this thread.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/fast_key.h"
#include "platform/dbe/key_bytes.h"
#include "platform/dbe/large_buffer.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/order_sorter.h"
#include "platform/dbe/parallel_scan.h"
#include "platform/dbe/record_run.h"
#include "platform/dbe/runs_on_workers.h"
#include "platform/dbe/scan_watch.h"
#include "platform/dbe/side_by_side.h"
#include "platform/dbe/unique_filter.h"
#include "platform/dbe/work_area.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// The entries of one order while its keys are evaluated: slot r - 1 holds record r's entry (the key, the
// record number big-endian, zeros: the sorter's ascending layout) when `in` marks it.
struct BuildOut {
    const OrderFile* target = nullptr;
    std::string keyText, forText;
    std::size_t width = 0;
    int keyLength = 0;
    LargeBuffer entries;
    std::vector<unsigned char> in;

    void put(std::uint32_t r, const std::string& key) {
        std::uint8_t* e = entries.data() + std::size_t(r - 1) * width;
        std::memcpy(e, key.data(), std::size_t(keyLength));
        putBe32(e + keyLength, r);
        std::memset(e + keyLength + 4, 0, width - std::size_t(keyLength) - 4);
        in[r - 1] = 1;
    }
};

[[noreturn]] void raiseKey(const char* description, const char* operation) {
    ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, description, operation);
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

// A worker's part of a rebuild: its own compiled keys, FOR conditions and fast keys over its view.
class RebuildKeyTask final : public ScanTask {
  public:
    RebuildKeyTask(std::vector<BuildOut>& outs, bool packed, std::vector<unsigned char>& gone,
                   const WorkArea& view)
        : outs_(outs), packed_(packed), gone_(gone) {
        for (const BuildOut& o : outs) {
            Order& w = orders_.emplace_back();
            w.key = xpp::compile(o.keyText);
            w.cond = o.forText.empty() ? nullptr : xpp::compile(o.forText);
            w.fast = FastKey::make(*w.key, view);
        }
    }
    void record(std::size_t, std::uint32_t r, WorkArea& view) override {
        if (packed_ && view.deleted()) {
            gone_[r - 1] = 1;
            return;
        }
        for (std::size_t i = 0; i < outs_.size(); ++i) {
            Order& w = orders_[i];
            if (w.cond) {
                Value c = w.cond->eval({});
                if (!c.isLogical()) raiseKey("FOR condition does not give a logical value", "ORDFOR");
                if (!c.log()) continue;
            }
            const bool fast = w.fast && w.fast->eval(view, w.fastValue);
            if (!fast) general_ = w.key->eval({});
            if (!outs_[i].target->encodeKey(fast ? w.fastValue : general_, false, key_))
                raiseKey("Key expression gives a value of another type than the order's key", "ORDKEY");
            outs_[i].put(r, key_);
        }
    }
    // Keys written from the fields alone, with no FOR condition, are made from the record's bytes (an entry
    // put here is put again by record() when a later order leaves the record to the evaluator).
    bool readsBytes() const override {
        for (const Order& w : orders_)
            if (w.cond || !w.fast) return false;
        return true;
    }
    bool recordBytes(std::size_t, std::uint32_t r, const char* bytes) override {
        if (packed_ && bytes[0] == '*') {
            gone_[r - 1] = 1;
            return true;
        }
        for (std::size_t i = 0; i < outs_.size(); ++i) {
            Order& w = orders_[i];
            if (!w.fast->evalRecord(bytes, w.fastValue) ||
                !outs_[i].target->encodeKey(w.fastValue, false, key_))
                return false;
            outs_[i].put(r, key_);
        }
        return true;
    }

  private:
    struct Order {
        BlockRef key, cond;
        std::unique_ptr<FastKey> fast;
        Value fastValue;
    };
    std::vector<BuildOut>& outs_;
    bool packed_;
    std::vector<unsigned char>& gone_;
    std::vector<Order> orders_;
    Value general_;
    std::string key_;
};

}  // namespace

void OrderList::rebuildEntries(const std::vector<Entry*>& entries) {
    buildEntries(
        entries,
        [&] {
            std::vector<OrderFile*> targets;
            for (Entry* e : entries) targets.push_back(e->file);
            return targets;
        },
        false);
}

int OrderList::buildWorkersFor(const std::vector<Entry*>& entries, std::uint32_t count) {
    int workers = buildWorkers(count);
    for (Entry* e : entries) {
        if (!runsOnWorkers(*e->key, area_) || (e->cond && !runsOnWorkers(*e->cond, area_))) workers = 1;
        // Workers put each record's entry in place, so every order's entries must fit the sorter's memory.
        const std::uint64_t bytes =
            std::uint64_t(count) * std::uint64_t(OrderSorter::entryWidth(e->file->info().keyLength));
        if (bytes > OrderSorter::kDefaultMemoryBound) workers = 1;
        // A UNIQUE order keeps the first entry of each key after the sort, which needs them all in memory.
        if (e->file->info().unique && !OrderSorter::holdsInMemory(e->file->info().keyLength, count))
            workers = 1;
    }
    return workers;
}

void OrderList::gatherKeysHere(const std::vector<Entry*>& entries, Sorters& sorters, bool packed) {
    const std::uint32_t count = area_.lastRec();
    std::vector<UniqueFilter> filters;
    for (Entry* e : entries) filters.emplace_back(e->file->info().unique);
    for (auto& s : sorters) s->reserve(count);
    std::string key;
    std::uint32_t number = 0;
    // Keys written from the fields alone are made from the records as the table reads them, past the
    // area's buffer; a record such a key leaves to the evaluator goes through the area.
    const bool fromRecords = count > 0 && fromFieldsAlone(entries);
    std::optional<RecordRun> run;
    if (fromRecords) run.emplace(area_.data(), 1, count);
    // The records passed report to the thread's watch, which may stop the build before any order is written.
    ScanCounter counter;
    for (std::uint32_t r = 1; r <= count; ++r) {
        counter.passed();
        const char* record = run ? run->at(r) : nullptr;
        if (!record) {
            area_.loadRecord(r);
            if (packed && area_.deleted()) continue;
            ++number;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (keyOf(*entries[i], key) && filters[i].keep(key)) sorters[i]->add(key, number);
            continue;
        }
        if (packed && record[0] == '*') continue;
        ++number;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            Entry& e = *entries[i];
            if (!e.fastKey->evalRecord(record, e.fastValue) || !e.file->encodeKey(e.fastValue, false, key)) {
                area_.loadRecord(r);
                keyOf(e, key);
            }
            if (filters[i].keep(key)) sorters[i]->add(key, number);
        }
    }
    // The area ends on the last record, as a walk through it does.
    if (run) area_.loadRecord(count);
}

void OrderList::gatherKeysOnWorkers(const std::vector<Entry*>& entries, Sorters& sorters, bool packed,
                                    int workers) {
    const std::uint32_t count = area_.lastRec();
    std::vector<BuildOut> outs(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        BuildOut& o = outs[i];
        const OrderInfo& info = entries[i]->file->info();
        o.target = entries[i]->file;
        o.keyText = info.keyText;
        o.forText = info.forText;
        o.keyLength = info.keyLength;
        o.width = std::size_t(OrderSorter::entryWidth(info.keyLength));
        o.entries.reserve(std::size_t(count) * o.width);
        o.in.assign(count, 0);
    }
    std::vector<unsigned char> gone(count, 0);
    {
        CurrentArea current(area_);
        ParallelScan scan(area_, 1, count, workers);
        // What the workers finish reports here to the thread's watch, which may stop the build.
        ScanCounter counter;
        scan.run([&](WorkArea& view) { return std::make_unique<RebuildKeyTask>(outs, packed, gone, view); },
                 [&counter](std::uint32_t n) { counter.passed(n); });
        std::string key;
        scan.finishHere([&](std::uint32_t r) {
            area_.loadRecord(r);
            if (packed && area_.deleted()) {
                gone[r - 1] = 1;
                return;
            }
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (keyOf(*entries[i], key)) outs[i].put(r, key);
        });
    }
    // The entries in record order, numbered as the table will number its records. A UNIQUE order keeps the
    // first entry of each key once its entries are sorted.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        BuildOut& o = outs[i];
        std::uint32_t number = 0;
        std::size_t n = 0;
        for (std::uint32_t r = 1; r <= count; ++r) {
            if (gone[r - 1]) continue;
            ++number;
            if (!o.in[r - 1]) continue;
            std::uint8_t* e = o.entries.data() + std::size_t(r - 1) * o.width;
            putBe32(e + o.keyLength, number);
            if (n != r - 1) std::memmove(o.entries.data() + n * o.width, e, o.width);
            ++n;
        }
        sorters[i]->setUnique(entries[i]->file->info().unique);
        sorters[i]->adopt(std::move(o.entries), n);
        o.entries.release();
    }
}

void OrderList::writeBuilt(const std::vector<Entry*>& entries, const std::vector<OrderFile*>& targets,
                           Sorters& sorters, int cores) {
    if (cores <= 1 || entries.size() == 1) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto stream = sorters[i]->finish();
            OrderAccess access(*targets[i], true);
            targets[i]->build(*stream);
            entries[i]->cursor.reset();
        }
        return;
    }
    // Several orders side by side: all are sorted at once, sharing the cores; then the bags are written at
    // once, the orders of one bag one after another (a bag's file takes one writer at a time).
    std::vector<std::unique_ptr<EntryStream>> streams(entries.size());
    std::vector<std::function<void()>> sorting;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        sorters[i]->setWorkers(std::max(1, cores / int(entries.size())));
        sorting.push_back([&, i] { streams[i] = sorters[i]->finish(); });
    }
    runSideBySide(sorting);
    std::vector<std::function<void()>> writing;
    std::vector<const Bag*> bags;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (std::find(bags.begin(), bags.end(), entries[i]->bag) != bags.end()) continue;
        const Bag* bag = entries[i]->bag;
        bags.push_back(bag);
        writing.push_back([&, bag] {
            for (std::size_t j = 0; j < entries.size(); ++j) {
                if (entries[j]->bag != bag) continue;
                OrderAccess access(*targets[j], true);
                targets[j]->build(*streams[j]);
            }
        });
    }
    runSideBySide(writing);
    for (Entry* e : entries) e->cursor.reset();
}

// Three phases: the keys are gathered (on workers where they may run there), then sorted and written.
void OrderList::buildEntries(const std::vector<Entry*>& entries,
                             const std::function<std::vector<OrderFile*>()>& targetsOf, bool packed) {
    if (entries.empty()) return;
    const std::uint32_t count = area_.lastRec();
    Sorters sorters;
    for (Entry* e : entries) {
        sorters.push_back(std::make_unique<OrderSorter>(e->file->info().keyLength, e->file->entryOrder()));
        sorters.back()->setWorkers(buildWorkers(count));
    }
    const int workers = buildWorkersFor(entries, count);
    if (workers <= 1)
        gatherKeysHere(entries, sorters, packed);
    else
        gatherKeysOnWorkers(entries, sorters, packed, workers);
    writeBuilt(entries, targetsOf(), sorters, buildWorkers(count));
}

void OrderList::rebuild() {
    std::vector<Entry*> all;
    for (auto& p : orders_) all.push_back(p.get());
    rebuildEntries(all);
    area_.goTop();
}

}  // namespace xpp
