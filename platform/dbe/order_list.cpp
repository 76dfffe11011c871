#include "platform/dbe/order_list.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <typeinfo>

#include "platform/dbe/area_data_access.h"
#include "platform/dbe/cdx_structural.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/fast_key.h"
#include "platform/dbe/order_access.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/work_area.h"
#include "platform/dbe/write_unit.h"
#include "platform/macro/compile.h"
#include "platform/macro/data_access.h"
#include "platform/sys/error.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

[[noreturn]] void raiseOrder(int genCode, const std::string& description, const std::string& operation,
                             const std::string& file = {}) {
    ErrorRef e = makeError(genCode, 0, description, operation);
    e->subSystem = "DBFDBE";
    e->fileName = file;
    raiseFatal(e);
}

}  // namespace

OrderList::OrderList(WorkArea& area, OrderEngine& engine) : area_(area), engine_(engine) {}

OrderList::~OrderList() = default;

OrderList* OrderList::existingOf(const WorkArea& area) {
    OrderHooks* hooks = area.orderHooks();
    return hooks && typeid(*hooks) == typeid(OrderList) ? static_cast<OrderList*>(hooks) : nullptr;
}

OrderList& OrderList::of(WorkArea& area) {
    if (OrderList* list = existingOf(area)) return *list;
    EngineParts parts;
    OrderEngine* engine = nullptr;
    if (resolveEngine(area.engineName(), parts) && !parts.order.empty()) engine = orderEngine(parts.order);
    if (!engine) raiseOrder(XPP_ERR_DBE_UNSUPPORTED, "Operation is not supported by DBE", "ORDLISTADD");
    auto list = std::make_unique<OrderList>(area, *engine);
    OrderList& ref = *list;
    area.setOrderHooks(std::move(list));
    return ref;
}

void OrderList::compile(Entry& e) {
    const OrderInfo& info = e.file->info();
    e.key = xpp::compile(info.keyText);
    e.cond = info.forText.empty() ? nullptr : xpp::compile(info.forText);
}

// Inline: every key made (an index build makes one per record and order) asks for it.
inline const FastKey* OrderList::fastKeyFor(Entry& e) {
    if (e.fastKeyOf != e.key) {
        e.fastKey = FastKey::make(*e.key, area_);
        e.fastKeyOf = e.key;
    }
    return e.fastKey.get();
}

bool OrderList::fromFieldsAlone(const std::vector<Entry*>& entries) {
    for (Entry* e : entries)
        if (e->cond || !fastKeyFor(*e)) return false;
    return true;
}

bool OrderList::keyOf(Entry& e, std::string& out, bool always, BreakOnErrorWhenNeeded* holdOff) {
    CurrentArea current(area_);
    bool in = true;
    if (e.cond) {
        if (holdOff) holdOff->now();
        Value c = e.cond->eval({});
        if (!c.isLogical())
            raiseOrder(XPP_ERR_ARG_TYPE, "FOR condition does not give a logical value", "ORDFOR",
                       e.bag->bag->path());
        in = c.log();
        if (!in && !always) return false;
    }
    const FastKey* fastKey = fastKeyFor(e);
    // The key's value lives in the entry (the fast key's text, or what the evaluator gave), so that a key
    // made record after record neither makes nor ends a value of its own.
    const bool fast = fastKey && fastKey->evalRecord(area_.recordBytes(), e.fastValue);
    if (!fast) {
        if (holdOff) holdOff->now();
        e.generalValue = e.key->eval({});
    }
    if (!e.file->encodeKey(fast ? e.fastValue : e.generalValue, false, out)) {
        if (holdOff) holdOff->now();
        raiseOrder(XPP_ERR_ARG_TYPE, "Key expression gives a value of another type than the order's key",
                   "ORDKEY", e.bag->bag->path());
    }
    return in;
}

std::string OrderList::resolveBagPath(const std::string& given) const {
    return findFile(normalizePath(withDefaultExtension(nativePath(given), engine_.extension())));
}

std::string OrderList::newBagPath(const std::string& given) const {
    return creationPath(normalizePath(withDefaultExtension(nativePath(given), engine_.extension())));
}

OrderList::Bag* OrderList::findBag(const std::string& path) const {
    std::error_code ec;
    for (const auto& b : bags_) {
        if (b->path == path) return b.get();
        if (std::filesystem::equivalent(b->path, path, ec)) return b.get();
    }
    return nullptr;
}

WholeFileLock OrderList::lockBagFile(const std::string& path, int genCode, const char* operation,
                                     bool* refused) const {
    WholeFileLock lock(path, !area_.shared());
    if (lock.refused() && refused) {
        *refused = true;
        return lock;
    }
    // A missing file is reported by the component's open; a refusal or any other failure here.
    if (lock.held() || lock.error() == ENOENT) return lock;
    ErrorRef e = makeError(
        genCode, 0, lock.refused() ? "Index file is in use" : "Index file cannot be locked", operation);
    e->subSystem = "DBFDBE";
    e->fileName = path;
    e->osCode = lock.refused() ? 32 : osErrorCode(lock.error());
    raiseFatal(e);
}

void OrderList::addBag(const std::string& given) {
    std::string path = resolveBagPath(given);
    if (findBag(path)) return;
    auto bag = std::make_unique<Bag>();
    bag->openMode = lockBagFile(path, XPP_ERR_OPEN, "ORDLISTADD");
    addOpened(path, std::move(bag));
}

bool OrderList::tryAddBag(const std::string& given) {
    std::string path = resolveBagPath(given);
    if (findBag(path)) return true;
    auto bag = std::make_unique<Bag>();
    bool refused = false;
    bag->openMode = lockBagFile(path, XPP_ERR_OPEN, "ORDLISTADD", &refused);
    if (refused) return false;
    addOpened(path, std::move(bag));
    return true;
}

void OrderList::addOpened(const std::string& path, std::unique_ptr<Bag> bag) {
    bag->bag = engine_.open(path, BagOpen{area_.shared(), area_.readOnly()});
    bag->path = path;
    std::vector<std::unique_ptr<Entry>> added;
    for (int i = 0; i < bag->bag->count(); ++i) {
        auto e = std::make_unique<Entry>();
        e->bag = bag.get();
        e->file = &bag->bag->order(i);
        compile(*e);
        if (e->file->info().keyType == '?') {
            CurrentArea current(area_);
            Value k = e->key->eval({});
            e->file->setKeyType(k.isString()    ? 'C'
                                : k.isNumber()  ? 'N'
                                : k.isDate()    ? 'D'
                                : k.isLogical() ? 'L'
                                                : 'C');
        }
        added.push_back(std::move(e));
    }
    bags_.push_back(std::move(bag));
    std::vector<Entry*> entries;
    for (auto& e : added) {
        entries.push_back(e.get());
        orders_.push_back(std::move(e));
    }
    keyUncounted(entries);
}

void OrderList::keyUncounted(const std::vector<Entry*>& entries) {
    const std::uint32_t from = area_.data().uncountedFrom();
    if (from == 0 || area_.readOnly() || from > area_.lastRec()) return;
    WorkArea::KeptRecord kept(area_);
    std::string key;
    for (std::uint32_t r = from; r <= area_.lastRec(); ++r) {
        area_.loadRecord(r);
        for (Entry* e : entries) {
            // A record whose key cannot be made is in no order by that key (as beforeChange holds it).
            bool in = false;
            {
                BreakOnError breakOnError(true);
                try {
                    in = keyOf(*e, key);
                } catch (const BreakException& b) {
                    const auto error = b.value().as<Error>();
                    if (!error || isFileError(*error)) throw;
                }
            }
            if (!in) continue;
            OrderAccess access(*e->file, true);
            if (!e->file->cursor()->seekEntry(key, r)) insertEntry(*e, key, r);
        }
    }
}

void OrderList::dropBag(Bag* bag) {
    int focusBefore = focus_;
    std::vector<std::unique_ptr<Entry>> kept;
    int newFocus = 0;
    for (std::size_t i = 0; i < orders_.size(); ++i) {
        if (orders_[i]->bag == bag) continue;
        kept.push_back(std::move(orders_[i]));
        if (int(i) + 1 == focusBefore) newFocus = int(kept.size());
    }
    orders_ = std::move(kept);
    focus_ = newFocus;
    for (auto it = bags_.begin(); it != bags_.end(); ++it)
        if (it->get() == bag) {
            bags_.erase(it);
            break;
        }
}

void OrderList::clear() {
    orders_.clear();
    focus_ = 0;
    // By hand: every bag's flush may raise; each is tried, and the first error goes on after the last.
    std::exception_ptr failure;
    for (auto& b : bags_) {
        try {
            b->bag->flush();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    bags_.clear();
    if (failure) std::rethrow_exception(failure);
}

void OrderList::close() {
    clear();
}

std::string OrderList::setFocus(int n) {
    std::string previous = focus_ > 0 ? name(focus_) : std::string();
    if (n >= 0 && n <= count() && n != focus_) {
        focus_ = n;
        area_.notify(11);
    }
    return previous;
}

int OrderList::find(std::string_view wanted) const {
    std::string_view trimmed = wanted;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    for (std::size_t i = 0; i < orders_.size(); ++i)
        if (equalsIgnoreCase(orders_[i]->file->info().tagName, trimmed)) return int(i) + 1;
    return 0;
}

const OrderInfo& OrderList::info(int n) const {
    return orders_[std::size_t(n - 1)]->file->info();
}

const std::string& OrderList::bagPath(int n) const {
    return orders_[std::size_t(n - 1)]->bag->bag->path();
}

std::string OrderList::name(int n) const {
    return info(n).tagName;
}

std::string OrderList::keyText(int order) {
    int n = order == 0 ? focus_ : order;
    if (n < 1 || n > count()) return {};
    return info(n).keyText;
}

void OrderList::condSet(std::string forText, bool descending) {
    condFor_ = std::move(forText);
    condDescending_ = descending;
}

bool OrderList::destroy(std::string_view tag) {
    int n = find(tag);
    if (n == 0) return false;
    Entry& e = *orders_[std::size_t(n - 1)];
    Bag* bag = e.bag;
    std::string tagName = e.file->info().tagName;
    // Take the order out of the list first: the bag may drop the order object.
    int focusBefore = focus_;
    orders_.erase(orders_.begin() + (n - 1));
    focus_ = focusBefore == n ? 0 : (focusBefore > n ? focusBefore - 1 : focusBefore);
    bool multiple = engine_.multipleOrders();
    std::string path = bag->bag->path();
    bag->bag->destroy(tagName);
    if (!multiple || bag->bag->count() == 0) {
        dropBag(bag);
        if (!multiple) std::filesystem::remove(path);
    }
    return true;
}

// --- Upkeep.

void OrderList::insertEntry(Entry& e, const std::string& key, std::uint32_t recno) {
    OrderFile& f = *e.file;
    if (f.info().unique) {
        auto c = f.cursor();
        if (c->seek(key, false) && c->key() == key) {
            std::uint32_t holder = c->recno();
            if (holder <= recno) return;
            f.remove(key, holder);
        }
    }
    f.insert(key, recno);
}

void OrderList::removeEntry(Entry& e, const std::string& key, std::uint32_t recno) {
    OrderFile& f = *e.file;
    if (!f.remove(key, recno) || !f.info().unique) return;
    // The unique key lost the record that held it: the lowest other record with that key takes its place.
    // The area's record (being written, perhaps not yet in the table) is back in the buffer afterwards.
    WorkArea::KeptRecord kept(area_);
    std::uint32_t count = area_.lastRec();
    std::string k;
    for (std::uint32_t r = 1; r <= count; ++r) {
        if (r == recno) continue;
        area_.loadRecord(r);
        if (keyOf(e, k) && k == key) {
            f.insert(key, r);
            break;
        }
    }
}

void OrderList::beforeChange(std::uint32_t recno) {
    // A record whose key or FOR condition cannot be made (another program wrote it so) is in no order by that
    // key: it is held as not in the order, and the change that mends it is inserted.
    BreakOnErrorWhenNeeded holdOff(true);
    const std::size_t length = area_.layout().recordLength;
    oldRecord_.resize(length);
    std::memcpy(oldRecord_.data(), area_.recordBytes(), length);
    for (auto& p : orders_) {
        Entry& e = *p;
        e.oldRecno = recno;
        e.haveOld = true;
        // A key written from the fields alone is made only if the write changes one of them.
        e.oldFromFields = e.oldDeferred = !e.cond && fastKeyFor(e);
        if (e.oldDeferred) {
            e.oldIn = true;
            continue;
        }
        takeOldKey(e, holdOff);
    }
}

void OrderList::takeOldKey(Entry& e, BreakOnErrorWhenNeeded& holdOff) {
    try {
        e.oldIn = keyOf(e, e.oldKey, false, &holdOff);
    } catch (const BreakException& b) {
        const auto error = b.value().as<Error>();
        if (!error || isFileError(*error)) throw;
        e.oldIn = false;
    }
}

void OrderList::makeOldKey(Entry& e) {
    if (!e.oldDeferred) return;
    e.oldDeferred = false;
    e.oldFromFields = false;
    if (e.fastKey->evalRecord(oldRecord_.data(), e.fastValue) &&
        e.file->encodeKey(e.fastValue, false, e.oldKey)) {
        e.oldFromFields = true;
        return;
    }
    // A record the fast key leaves to the evaluator: evaluated on the record as it was, as beforeChange does.
    WorkArea::KeptRecord kept(area_);
    kept.show(oldRecord_.data());
    BreakOnErrorWhenNeeded holdOff(true);
    takeOldKey(e, holdOff);
}

bool OrderList::keyAsBefore(const Entry& e, std::uint32_t recno) const {
    return e.haveOld && e.oldRecno == recno && e.oldFromFields && e.fastKey && e.fastKeyOf == e.key &&
           oldRecord_.size() == area_.layout().recordLength &&
           e.fastKey->sameFields(oldRecord_.data(), area_.recordBytes());
}

void OrderList::beforeWrite(std::uint32_t recno) {
    auto noneNew = [this] {
        for (auto& p : orders_) p->haveNew = false;
    };
    noneNew();
    // The record is not written with these keys when one fails: none of them is used.
    const auto dropKeys = undoOnError(noneNew);
    for (auto& p : orders_) {
        Entry& e = *p;
        // When the fields the key is written from hold what they held, so does the key.
        e.newAsOld = keyAsBefore(e, recno);
        e.newIn = e.newAsOld ? e.oldIn : keyOf(e, e.newKey);
        e.newRecno = recno;
        e.haveNew = true;
    }
}

KeyFault OrderList::keyFault() {
    BreakOnError breakOnError;
    std::string key;
    for (std::size_t i = 0; i < orders_.size(); ++i) {
        Entry& e = *orders_[i];
        if (!e.file || !e.bag->bag) continue;
        KeyFault fault{int(i) + 1, true, nullptr};
        try {
            if (e.cond) {
                CurrentArea current(area_);
                const Value c = e.cond->eval({});
                if (!c.isLogical()) {
                    fault.error = makeError(XPP_ERR_ARG_TYPE, 0,
                                            "FOR condition does not give a logical value", "ORDFOR");
                    fault.error->subSystem = "DBFDBE";
                    fault.error->fileName = e.bag->bag->path();
                    return fault;
                }
                if (!c.log()) continue;
            }
            fault.forCondition = false;
            keyOf(e, key, true);
        } catch (const BreakException& b) {
            fault.error = b.value().as<Error>();
            if (!fault.error) fault.error = makeError(XPP_ERR_BREAK, 0, "The evaluation was broken off");
            return fault;
        }
    }
    return {};
}

void OrderList::afterWrite(std::uint32_t recno, bool appended) {
    std::string key;
    for (auto& p : orders_) {
        Entry& e = *p;
        const bool made = e.haveNew && e.newRecno == recno;
        e.haveNew = false;
        const bool knownOld = !appended && e.haveOld && e.oldRecno == recno;
        e.haveOld = false;
        // The key beforeWrite found unchanged is the one the order holds.
        if (knownOld && made && e.newAsOld) continue;
        const bool fresh = !made || e.newAsOld;
        bool in = fresh ? keyOf(e, key) : e.newIn;
        if (!fresh) key.swap(e.newKey);
        if (knownOld) makeOldKey(e);
        if (knownOld && e.oldIn == in && (!in || e.oldKey == key)) continue;
        OrderAccess access(*e.file, true);
        if (knownOld && e.oldIn) removeEntry(e, e.oldKey, recno);
        if (in) insertEntry(e, key, recno);
    }
}

void OrderList::beginUnit() {
    // A bag joins the unit when one of its orders changes (stageWrite).
    unitBags_.clear();
}

void OrderList::stageWrite(std::uint32_t recno, bool appended) {
    // As afterWrite, but the keys stay in hand: an abandoned unit may be tried again.
    std::string key;
    for (auto& p : orders_) {
        Entry& e = *p;
        if (!e.bag->bag) continue;
        const bool made = e.haveNew && e.newRecno == recno;
        const bool knownOld = !appended && e.haveOld && e.oldRecno == recno;
        // The key beforeWrite found unchanged is the one the order holds.
        if (knownOld && made && e.newAsOld) continue;
        const bool fresh = !made || e.newAsOld;
        bool in = fresh ? keyOf(e, key) : e.newIn;
        const std::string& newKey = fresh ? key : e.newKey;  // read, not moved: a retry uses it again
        if (knownOld) makeOldKey(e);
        if (knownOld && e.oldIn == in && (!in || e.oldKey == newKey)) continue;
        OrderBag* bag = e.bag->bag.get();
        if (std::find(unitBags_.begin(), unitBags_.end(), bag) == unitBags_.end()) {
            bag->beginUnit();
            unitBags_.push_back(bag);
        }
        OrderAccess access(*e.file, true);
        if (knownOld && e.oldIn) removeEntry(e, e.oldKey, recno);
        if (in) insertEntry(e, newKey, recno);
    }
}

void OrderList::writeNewPages() {
    for (OrderBag* b : unitBags_) b->writeNewPages();
}

void OrderList::writeChanges() {
    for (OrderBag* b : unitBags_) b->writeChanges();
}

void OrderList::endUnit() {
    for (OrderBag* b : unitBags_) b->endUnit();
    unitBags_.clear();
    forgetKeys();
}

void OrderList::abandonUnit() {
    for (OrderBag* b : unitBags_) b->abandonUnit();
    unitBags_.clear();
}

void OrderList::forgetKeys() {
    for (auto& p : orders_) p->haveNew = p->haveOld = false;
}

// --- Installation into the table engines.

namespace {

bool attachOrders(WorkArea& area, const std::string& component) {
    OrderEngine* engine = orderEngine(component);
    if (!engine) return true;
    auto list = std::make_unique<OrderList>(area, *engine);
    OrderList& ref = *list;
    area.setOrderHooks(std::move(list));
    if (engine->multipleOrders())
        if (auto structural = CdxStructural::find(area.data().path())) return ref.tryAddBag(*structural);
    return true;
}

}  // namespace

void installOrderLayer() {
    setOrderAttach(&attachOrders);
    // Keys are expressions over the areas' fields: the evaluator must reach the work areas.
    if (!dataAccess()) setDataAccess(&areaDataAccess());
}

}  // namespace xpp
