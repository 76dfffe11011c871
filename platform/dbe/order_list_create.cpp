// OrderList: creating orders and rebuilding them from the table.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_structural.h"
#include "platform/dbe/fast_key.h"
#include "platform/dbe/key_bytes.h"
#include "platform/dbe/large_buffer.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/order_sorter.h"
#include "platform/dbe/parallel_scan.h"
#include "platform/dbe/runs_on_workers.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/unique_filter.h"
#include "platform/dbe/work_area.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/counting_block.h"

namespace xpp {

namespace {

[[noreturn]] void raiseCreate(int genCode, const std::string& description, const std::string& file = {}) {
    ErrorRef e = makeError(genCode, 0, description, "ORDCREATE");
    e->subSystem = "DBFDBE";
    e->fileName = file;
    raiseFatal(e);
}

// The keys of a build before the order exists: fixed-size raw values (text bytes, a double, a day number
// or a logical byte) per record, turned into the order's key bytes once the order is created. Entries are
// laid out as the sorter's (value, record number big-endian, zeros), so character keys, which are already
// the order's key bytes, go to the sorter as they are.
class RawKeys {
  public:
    // Fixes type and width from the first key value. Raises 64/2 for keys that cannot be indexed.
    void start(const Value& v) {
        if (v.isString()) {
            type_ = 'C';
            if (v.str().empty() || v.str().size() > 256)
                raiseCreate(XPP_ERR_KEY_LEN, "Invalid length of index key");
            length_ = int(v.str().size());
            width_ = length_;
        } else if (v.isNumber()) {
            type_ = 'N';
            const Number& n = v.numInfo();
            decimals_ = n.len >= 0 ? n.dec : std::max<int>(n.dec, 0);
            length_ = n.len > 0 ? n.len : 10 + (decimals_ > 0 ? decimals_ + 1 : 0);
            width_ = sizeof(double);
        } else if (v.isDate()) {
            type_ = 'D';
            length_ = 8;
            width_ = sizeof(std::int32_t);
        } else if (v.isLogical()) {
            type_ = 'L';
            length_ = 1;
            width_ = 1;
        } else {
            raiseCreate(XPP_ERR_ARG_TYPE, "Key expression does not give an indexable value");
        }
        entry_ = std::size_t(OrderSorter::entryWidth(width_));
    }
    bool started() const { return type_ != 0; }
    // Room for entries at the slots [0, entries).
    void reserve(std::size_t entries) { entries_.reserve(entries * entry_); }
    // The raw bytes of entry i (character keys: already the key).
    std::string_view bytes(std::size_t i) const {
        return std::string_view(reinterpret_cast<const char*>(entries_.data()) + i * entry_, width_);
    }
    char type() const { return type_; }
    int length() const { return length_; }
    int decimals() const { return decimals_; }

    // Writes the entry of record `recno` with key `v` at `slot`. REQUIRES: the slot reserved. Threads may
    // put into different slots at once.
    void put(std::size_t slot, const Value& v, std::uint32_t recno) {
        std::uint8_t* e = entries_.data() + slot * entry_;
        switch (type_) {
            case 'C': {
                if (!v.isString()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
                const std::string& s = v.str();
                std::size_t n = std::min<std::size_t>(s.size(), width_);
                std::memcpy(e, s.data(), n);
                std::memset(e + n, ' ', width_ - n);
                break;
            }
            case 'N': {
                if (!v.isNumber()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
                double d = v.num();
                std::memcpy(e, &d, sizeof d);
                break;
            }
            case 'D': {
                if (!v.isDate()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
                std::int32_t jd = v.date().jd;
                std::memcpy(e, &jd, sizeof jd);
                break;
            }
            default:
                if (!v.isLogical()) raiseCreate(XPP_ERR_ARG_TYPE, "Key expression changes its type");
                *e = v.log() ? 'T' : 'F';
        }
        putBe32(e + width_, recno);
        std::memset(e + width_ + 4, 0, entry_ - std::size_t(width_) - 4);
    }
    // Of the `slots` slots put, those that `in` marks become the entries, in slot order.
    void keep(const std::vector<unsigned char>& in, std::size_t slots) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < slots; ++i) {
            if (!in[i]) continue;
            if (n != i) std::memmove(entries_.data() + n * entry_, entries_.data() + i * entry_, entry_);
            ++n;
        }
        count_ = n;
    }
    std::size_t size() const { return count_; }
    std::uint32_t recno(std::size_t i) const {
        const std::uint8_t* r = entries_.data() + i * entry_ + width_;
        return be32(r);
    }
    // Hands the entries over (the keys are empty afterwards).
    LargeBuffer takeEntries() {
        count_ = 0;
        return std::move(entries_);
    }
    Value value(std::size_t i) const {
        const char* p = reinterpret_cast<const char*>(entries_.data()) + i * entry_;
        switch (type_) {
            case 'C':
                return Value(std::string(p, width_));
            case 'N': {
                double d;
                std::memcpy(&d, p, sizeof d);
                return Value::number(d, length_, decimals_);
            }
            case 'D': {
                std::int32_t jd;
                std::memcpy(&jd, p, sizeof jd);
                return Value(Date{jd});
            }
            default:
                return Value(*p == 'T');
        }
    }

  private:
    char type_ = 0;
    int length_ = 0, decimals_ = 0, width_ = 0;
    std::size_t entry_ = 0;  // bytes per entry
    LargeBuffer entries_;
    std::size_t count_ = 0;
};

// A worker's part of a build: its own compiled key, FOR condition and fast key over its view.
class CreateKeyTask final : public ScanTask {
  public:
    CreateKeyTask(const std::string& keyText, const std::string& forText, const WorkArea& view, RawKeys& raw,
                  std::vector<unsigned char>& in)
        : key_(xpp::compile(keyText)),
          cond_(forText.empty() ? nullptr : xpp::compile(forText)),
          fast_(FastKey::make(*key_, view)),
          raw_(raw),
          in_(in) {}
    void record(std::size_t, std::uint32_t r, WorkArea& view) override {
        const bool isFast = fast_ && fast_->eval(view, fastValue_);
        if (!isFast) general_ = key_->eval({});
        const Value& k = isFast ? fastValue_ : general_;
        bool keep = true;
        if (cond_) {
            Value c = cond_->eval({});
            if (!c.isLogical()) raiseCreate(XPP_ERR_ARG_TYPE, "FOR condition does not give a logical value");
            keep = c.log();
        }
        if (keep) raw_.put(r - 1, k, r);
        in_[r - 1] = keep;
    }

  private:
    BlockRef key_, cond_;
    std::unique_ptr<FastKey> fast_;
    RawKeys& raw_;
    std::vector<unsigned char>& in_;
    Value fastValue_, general_;
};

}  // namespace

void OrderList::create(const std::string& bagArg, const std::string& tagArg, const std::string& keyTextArg,
                       const Value& keyBlockArg, bool unique) {
    std::string forText = std::move(condFor_);
    bool descending = condDescending_;
    condFor_.clear();
    condDescending_ = false;

    std::string keyText = keyTextArg;
    if (keyText.empty() && keyBlockArg.isBlock()) keyText = keyBlockArg.block()->text();
    if (keyText.empty()) raiseCreate(XPP_ERR_ARG_VALUE, "No key expression given");
    bool multiple = engine_.multipleOrders();
    std::string path;
    if (!bagArg.empty())
        path = resolveBagPath(bagArg);
    else if (multiple)
        path = CdxStructural::pathFor(area_.data().path());
    else if (!tagArg.empty())
        path = resolveBagPath((std::filesystem::path(area_.data().path()).parent_path() / tagArg).string());
    else
        raiseCreate(XPP_ERR_ARG_VALUE, "No order bag or tag name given");
    std::string tag = tagArg;
    if (tag.empty() && multiple) tag = upperAscii(fileStem(path));

    // Everything that can fail on the expressions happens before a file is touched.
    BlockRef maintainKey = xpp::compile(keyText);
    BlockRef maintainFor = forText.empty() ? nullptr : xpp::compile(forText);
    Value keyBlock = keyBlockArg.isBlock() ? keyBlockArg : Value(maintainKey);
    RawKeys raw;
    {
        CurrentArea current(area_);
        const std::uint32_t count = area_.lastRec();
        if (count == 0) {
            area_.loadRecord(0);
            raw.start(keyBlock.eval({}));
        }
        // A block the caller gave is evaluated for every record, as the caller may count the calls; a
        // counting block is seen through: it counts each record, and its inner key may be written directly.
        const auto* counting =
            keyBlockArg.isBlock() ? dynamic_cast<const CountingBlock*>(keyBlockArg.block().get()) : nullptr;
        const Block* seen = counting ? counting->inner().get() : nullptr;
        if (!keyBlockArg.isBlock()) seen = keyBlock.block().get();
        const std::unique_ptr<FastKey> fast = seen ? FastKey::make(*seen, area_) : nullptr;
        Value fastValue;
        Value general;
        // Entry r - 1 is record r's; `in` marks the records the FOR condition lets in.
        std::vector<unsigned char> in(count);
        auto evaluate = [&](std::uint32_t r) {
            area_.loadRecord(r);
            if (counting) counting->count();
            const bool isFast = fast && fast->eval(area_, fastValue);
            if (!isFast) general = counting ? counting->inner()->eval({}) : keyBlock.eval({});
            const Value& k = isFast ? fastValue : general;
            if (!raw.started()) {
                raw.start(k);
                raw.reserve(count);
            }
            in[r - 1] = 1;
            if (maintainFor) {
                Value c = maintainFor->eval({});
                if (!c.isLogical())
                    raiseCreate(XPP_ERR_ARG_TYPE, "FOR condition does not give a logical value");
                in[r - 1] = c.log();
            }
            if (in[r - 1]) raw.put(r - 1, k, r);
        };
        // The first record fixes the key's type and width; workers take the rest when the key and the FOR
        // condition read nothing but the record.
        if (count > 0) evaluate(1);
        const Block& evaluated = counting ? *counting->inner() : *keyBlock.block();
        const int workers = count > 1 ? buildWorkers(count - 1) : 1;
        if (workers > 1 && runsOnWorkers(evaluated, area_) &&
            (!maintainFor || runsOnWorkers(*maintainFor, area_))) {
            ParallelScan scan(area_, 2, count, workers);
            const std::string keySource = evaluated.text();
            auto make = [&](WorkArea& view) -> std::unique_ptr<ScanTask> {
                return std::make_unique<CreateKeyTask>(keySource, forText, view, raw, in);
            };
            scan.run(make, [&](std::uint32_t n) {
                if (counting)
                    for (std::uint32_t i = 0; i < n; ++i) counting->count();
            });
            // What the workers left (a chunk whose evaluation raised, and those after it) is evaluated here,
            // in record order, so that an error reaches this thread's handler at the record it belongs to.
            for (std::size_t c = 0; c < scan.chunks(); ++c) {
                if (scan.completed(c)) continue;
                const std::uint32_t from = scan.chunkFirst(c);
                for (std::uint32_t r = from; r < from + scan.chunkCount(c); ++r) evaluate(r);
            }
        } else {
            for (std::uint32_t r = 2; r <= count; ++r) evaluate(r);
        }
        raw.keep(in, count);
    }

    OrderInfo info;
    info.tagName = tag;
    info.keyText = keyText;
    info.forText = forText;
    info.keyType = raw.type();
    info.keyLength = raw.length();
    info.keyDecimals = raw.decimals();
    info.unique = unique;
    info.descending = descending;

    // The bag: an NTX file is written anew (an open one leaves the list first); a CDX bag gains the tag.
    Bag* bag = findBag(path);
    bool newBag = false;
    std::unique_ptr<Bag> owned;
    if (bag && !multiple) {
        dropBag(bag);
        bag = nullptr;
    }
    bool createdFile = false;
    if (!bag) {
        owned = std::make_unique<Bag>();
        BagOpen how{area_.shared(), area_.readOnly()};
        createdFile = !(multiple && fileExists(path));
        // A file that exists is locked before it is written anew, a new one once it exists.
        const bool existed = fileExists(path);
        const int failCode = createdFile ? XPP_ERR_CREATE : XPP_ERR_OPEN;
        if (existed) owned->openMode = lockBagFile(path, failCode, "ORDCREATE");
        owned->bag = createdFile ? engine_.create(path, how) : engine_.open(path, how);
        if (!existed) owned->openMode = lockBagFile(path, failCode, "ORDCREATE");
        owned->path = path;
        bag = owned.get();
        newBag = true;
    }
    bool replacing = multiple && bag->bag->find(tag) >= 0;
    OrderFile& file = bag->bag->create(info);
    try {
        file.setKeyType(info.keyType);
        OrderSorter sorter(file.info().keyLength, file.entryOrder());
        sorter.setWorkers(buildWorkers(raw.size()));
        UniqueFilter filter(unique);
        const std::size_t entries = raw.size();
        const int workers = buildWorkers(entries);
        const std::size_t width = std::size_t(OrderSorter::entryWidth(file.info().keyLength));
        // A UNIQUE order on several cores sorts every entry and keeps the first of each key afterwards,
        // when all of them stay in memory; else the keys are filtered in record order as they come.
        const bool uniqueSorted =
            unique && workers > 1 && OrderSorter::holdsInMemory(file.info().keyLength, entries);
        sorter.setUnique(uniqueSorted);
        if (info.keyType == 'C' && (!unique || uniqueSorted) && file.info().keyLength == raw.length()) {
            sorter.adopt(raw.takeEntries(), entries);
        } else if ((!unique || uniqueSorted) && workers > 1 &&
                   entries * width <= OrderSorter::kDefaultMemoryBound) {
            // Other keys are encoded by the component's rules on several threads, each entry in its place.
            LargeBuffer encoded;
            encoded.reserve(entries * width);
            std::atomic<bool> refused{false};
            auto encode = [&](std::size_t from, std::size_t to) {
                std::string k;
                for (std::size_t i = from; i < to && !refused.load(std::memory_order_relaxed); ++i) {
                    if (!file.encodeKey(raw.value(i), false, k)) {
                        refused = true;
                        return;
                    }
                    std::uint8_t* e = encoded.data() + i * width;
                    std::memcpy(e, k.data(), k.size());
                    putBe32(e + k.size(), raw.recno(i));
                    std::memset(e + k.size() + 4, 0, width - k.size() - 4);
                }
            };
            {
                std::vector<std::jthread> threads;
                for (int t = 1; t < workers; ++t)
                    threads.emplace_back(encode, entries * std::size_t(t) / std::size_t(workers),
                                         entries * std::size_t(t + 1) / std::size_t(workers));
                encode(0, entries / std::size_t(workers));
            }
            if (refused)
                raiseCreate(XPP_ERR_ARG_TYPE, "Key expression does not give an indexable value", path);
            raw = RawKeys();
            sorter.adopt(std::move(encoded), entries);
        } else {
            sorter.reserve(entries);
        }
        std::string key;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (info.keyType == 'C') {
                // Character keys are the text blank-padded to the key width, in every component.
                key.assign(raw.bytes(i));
            } else if (!file.encodeKey(raw.value(i), false, key)) {
                raiseCreate(XPP_ERR_ARG_TYPE, "Key expression does not give an indexable value", path);
            }
            if (filter.keep(key)) sorter.add(key, raw.recno(i));
        }
        raw = RawKeys();
        auto stream = sorter.finish();
        OrderAccess access(file, true);
        file.build(*stream);
    } catch (...) {
        if (!replacing) {
            // The build's own error is the one to report; a failure to tidy up after it adds nothing.
            try {
                bag->bag->destroy(file.info().tagName);
            } catch (...) {
            }
        }
        if (createdFile) {
            owned.reset();
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
        throw;
    }
    if (multiple && CdxStructural::isStructural(path, area_.data().path()))
        area_.data().setStructuralIndex(true);

    // Register: a new bag brings all its orders; a replaced tag keeps its place in the list.
    int focus = 0;
    if (newBag) {
        std::vector<std::unique_ptr<Entry>> added;
        for (int i = 0; i < bag->bag->count(); ++i) {
            auto e = std::make_unique<Entry>();
            e->bag = bag;
            e->file = &bag->bag->order(i);
            if (e->file == &file) {
                e->key = maintainKey;
                e->cond = maintainFor;
            } else {
                compile(*e);
            }
            added.push_back(std::move(e));
        }
        bags_.push_back(std::move(owned));
        for (auto& e : added) {
            orders_.push_back(std::move(e));
            if (orders_.back()->file == &file) focus = count();
        }
    } else {
        for (std::size_t i = 0; i < orders_.size(); ++i)
            if (orders_[i]->file == &file) {
                Entry& e = *orders_[i];
                e.key = maintainKey;
                e.cond = maintainFor;
                e.cursor.reset();
                e.top.reset();
                e.bottom.reset();
                focus = int(i) + 1;
            }
        if (focus == 0) {
            auto e = std::make_unique<Entry>();
            e->bag = bag;
            e->file = &file;
            e->key = maintainKey;
            e->cond = maintainFor;
            orders_.push_back(std::move(e));
            focus = count();
        }
    }
    focus_ = focus;
    area_.goTop();
}

}  // namespace xpp
