// OrderList: creating an order. Its keys come from order_list_create_keys.h; here they are sorted and
// written, and the new order is listed.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_structural.h"
#include "platform/dbe/key_bytes.h"
#include "platform/dbe/large_buffer.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/order_list_create_keys.h"
#include "platform/dbe/order_sorter.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/unique_filter.h"
#include "platform/dbe/work_area.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

// The entries of `raw` encoded by `file`'s rules into a sorter's layout on `workers` threads, each entry in
// its place; false when a key is refused.
bool encodeOnThreads(const OrderFile& file, const RawKeys& raw, int workers, LargeBuffer& encoded) {
    const std::size_t entries = raw.size();
    const std::size_t width = std::size_t(OrderSorter::entryWidth(file.info().keyLength));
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
    return !refused;
}

// Sorts the keys of `raw` (emptied) into the entries of the new order `file` at `path` and writes it.
void writeOrder(OrderFile& file, RawKeys& raw, const OrderInfo& info, const std::string& path) {
    file.setKeyType(info.keyType);
    const bool unique = info.unique;
    OrderSorter sorter(file.info().keyLength, file.entryOrder());
    sorter.setWorkers(buildWorkers(raw.size()));
    UniqueFilter filter(unique);
    const std::size_t entries = raw.size();
    const int workers = buildWorkers(entries);
    const std::size_t width = std::size_t(OrderSorter::entryWidth(file.info().keyLength));
    // A UNIQUE order on several cores sorts every entry and keeps the first of each key afterwards, when all
    // of them stay in memory; else the keys are filtered in record order as they come.
    const bool uniqueSorted =
        unique && workers > 1 && OrderSorter::holdsInMemory(file.info().keyLength, entries);
    sorter.setUnique(uniqueSorted);
    if (info.keyType == 'C' && (!unique || uniqueSorted) && file.info().keyLength == raw.length()) {
        sorter.adopt(raw.takeEntries(), entries);
    } else if ((!unique || uniqueSorted) && workers > 1 &&
               entries * width <= OrderSorter::kDefaultMemoryBound) {
        // Other keys are encoded by the component's rules on several threads.
        LargeBuffer encoded;
        if (!encodeOnThreads(file, raw, workers, encoded))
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
}

}  // namespace

void OrderList::create(const std::string& bagArg, const std::string& tagArg, const std::string& keyTextArg,
                       const Value& keyBlockArg, bool unique) {
    OrderInfo info;
    info.forText = std::move(condFor_);
    info.descending = condDescending_;
    info.unique = unique;
    condFor_.clear();
    condDescending_ = false;
    info.keyText = keyTextArg;
    if (info.keyText.empty() && keyBlockArg.isBlock()) info.keyText = keyBlockArg.block()->text();
    if (info.keyText.empty()) raiseCreate(XPP_ERR_ARG_VALUE, "No key expression given");
    const auto [path, tag] = createTarget(bagArg, tagArg);
    info.tagName = tag;

    // Everything that can fail on the expressions happens before a file is touched.
    BlockRef maintainKey = xpp::compile(info.keyText);
    BlockRef maintainFor = info.forText.empty() ? nullptr : xpp::compile(info.forText);
    const Value keyBlock = keyBlockArg.isBlock() ? keyBlockArg : Value(maintainKey);
    RawKeys raw = evaluateKeys(area_, keyBlockArg, keyBlock, maintainFor, info.forText);
    info.keyType = raw.type();
    info.keyLength = raw.length();
    info.keyDecimals = raw.decimals();

    std::unique_ptr<Bag> owned;
    bool createdFile = false;
    Bag* bag = bagForCreate(path, owned, createdFile);
    const bool replacing = engine_.multipleOrders() && bag->bag->find(tag) >= 0;
    OrderFile& file = bag->bag->create(info);
    {
        // A failed build leaves no order and no file it made; the build's own error is the one reported.
        const auto removeFile = undoOnError([&owned, createdFile, &path] {
            if (!createdFile) return;
            owned.reset();
            std::error_code ec;
            std::filesystem::remove(path, ec);
        });
        const auto dropOrder = undoOnError([bag, replacing, &file] {
            if (!replacing) bag->bag->destroy(file.info().tagName);
        });
        writeOrder(file, raw, info, path);
    }
    if (engine_.multipleOrders() && CdxStructural::isStructural(path, area_.data().path()))
        area_.data().setStructuralIndex(true);
    registerCreated(bag, std::move(owned), file, maintainKey, maintainFor);
    area_.goTop();
}

std::pair<std::string, std::string> OrderList::createTarget(const std::string& bagArg,
                                                            const std::string& tagArg) const {
    const bool multiple = engine_.multipleOrders();
    std::string path;
    // A bag named by the caller is created under the name given (an existing one is found as it is written,
    // or letter-case-blind for a name without lower-case letters); the structural bag is the table's own.
    if (!bagArg.empty())
        path = newBagPath(bagArg);
    else if (multiple)
        path = CdxStructural::pathFor(area_.data().path());
    else if (!tagArg.empty())
        path = newBagPath((std::filesystem::path(area_.data().path()).parent_path() / tagArg).string());
    else
        raiseCreate(XPP_ERR_ARG_VALUE, "No order bag or tag name given");
    std::string tag = tagArg;
    if (tag.empty() && multiple) tag = orderNameOfFile(path);
    return {path, tag};
}

OrderList::Bag* OrderList::bagForCreate(const std::string& path, std::unique_ptr<Bag>& owned,
                                        bool& createdFile) {
    // An NTX file is written anew (an open one leaves the list first); a CDX bag gains the tag.
    const bool multiple = engine_.multipleOrders();
    Bag* bag = findBag(path);
    if (bag && !multiple) {
        dropBag(bag);
        bag = nullptr;
    }
    if (bag) return bag;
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
    return owned.get();
}

void OrderList::registerCreated(Bag* bag, std::unique_ptr<Bag> owned, OrderFile& file, const BlockRef& key,
                                const BlockRef& cond) {
    // A new bag brings all its orders; a replaced tag keeps its place in the list.
    int focus = 0;
    if (owned) {
        std::vector<std::unique_ptr<Entry>> added;
        for (int i = 0; i < bag->bag->count(); ++i) {
            auto e = std::make_unique<Entry>();
            e->bag = bag;
            e->file = &bag->bag->order(i);
            if (e->file == &file) {
                e->key = key;
                e->cond = cond;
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
                e.key = key;
                e.cond = cond;
                e.cursor.reset();
                e.top.reset();
                e.bottom.reset();
                focus = int(i) + 1;
            }
        if (focus == 0) {
            auto e = std::make_unique<Entry>();
            e->bag = bag;
            e->file = &file;
            e->key = key;
            e->cond = cond;
            orders_.push_back(std::move(e));
            focus = count();
        }
    }
    focus_ = focus;
}

}  // namespace xpp
