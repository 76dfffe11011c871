/*
 * Connects the runtime's order calls to the order list of the calling thread's current work area.
 * Calls that need a table reach the list through listOf, which raises when none is open; the
 * others use queryList and settle for an empty or zero answer when it gives nullptr. Functions
 * that take an order number pass it through resolve before asking the list, except ordSetFocus,
 * where 0 has its own meaning. The area is looked up afresh on each call, so a change of current
 * area redirects the next one.
 */
#include "platform/dbe/order_functions.h"

#include <filesystem>

#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_list.h"
#include "platform/dbe/work_areas.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// Program-wide: the order layer hooks itself into the table engines when this module is part of the program.
const bool installed = (installOrderLayer(), true);

// `operation` is the name the error reports. The dereference at the end relies on raiseFatal not
// returning.
WorkArea& currentArea(const char* operation) {
    (void)installed;
    WorkArea* w = WorkAreas::forThisThread().current();
    if (!w) {
        ErrorRef e = makeError(XPP_ERR_NOTABLE, 0, "No table open in the current work area", operation);
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    return *w;
}

OrderList& listOf(const char* operation) {
    return OrderList::of(currentArea(operation));
}

// The list of the current area when there is one with orders; nullptr otherwise (queries).
OrderList* queryList() {
    WorkArea* w = WorkAreas::forThisThread().current();
    return w ? OrderList::existingOf(*w) : nullptr;
}

// Order n of the current area (0: the controlling one), or 0 when there is none.
int resolve(OrderList* list, int order) {
    if (!list) return 0;
    // With three orders and focus 2, order 0 gives 2, 3 gives 3, and 4 or -1 give 0. In natural
    // order the focus is 0, so 0 stays 0.
    int n = order == 0 ? list->focus() : order;
    return n >= 1 && n <= list->count() ? n : 0;
}

}  // namespace

void ordListAdd(std::string_view bag) {
    listOf("ORDLISTADD").addBag(std::string(bag));
}

void ordListClear() {
    WorkArea& w = currentArea("ORDLISTCLEAR");
    // An open table without an order list is left as it is; only a missing table raises.
    if (OrderList* list = OrderList::existingOf(w)) list->clear();
}

void ordListRebuild() {
    listOf("ORDLISTREBUILD").rebuild();
}

std::string ordSetFocus() {
    OrderList* list = queryList();
    int n = resolve(list, 0);
    // A nonzero n also proves that list is not null, since resolve answers 0 for a null list. The
    // other functions built on resolve depend on this too.
    return n ? list->name(n) : std::string();
}

std::string ordSetFocus(int order) {
    OrderList* list = queryList();
    if (!list) return {};
    // The number goes on unresolved because 0 here selects natural order, while resolve would turn
    // it into the controlling order.
    return list->setFocus(order);
}

std::string ordSetFocus(std::string_view name) {
    OrderList* list = queryList();
    if (!list) return {};
    int n = list->find(name);
    // An unknown name must stop here: passing its 0 on to setFocus would switch to natural order.
    // The answer is the name of the order still controlling.
    if (n == 0) return ordSetFocus();
    return list->setFocus(n);
}

int ordNumber() {
    OrderList* list = queryList();
    return list ? list->focus() : 0;
}

int ordCount() {
    OrderList* list = queryList();
    return list ? list->count() : 0;
}

Value ordList() {
    Array names;
    if (OrderList* list = queryList())
        for (int n = 1; n <= list->count(); ++n) names.push_back(Value(list->name(n)));
    return Value::array(std::move(names));
}

std::string ordName(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->name(n) : std::string();
}

std::string ordBagName(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    // A bag path of "data/cust.ntx" gives "cust.ntx".
    return n ? std::filesystem::path(list->bagPath(n)).filename().string() : std::string();
}

std::string ordBagPath(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->bagPath(n) : std::string();
}

std::string ordBagExt() {
    EngineParts parts;
    WorkArea* w = WorkAreas::forThisThread().current();
    std::string engine = w ? w->engineName() : dbeSetDefault();
    // An engine name that does not resolve, or one without an order component, gives an empty
    // extension.
    if (!resolveEngine(engine, parts) || parts.order.empty()) return {};
    OrderEngine* e = orderEngine(parts.order);
    return e ? e->extension() : std::string();
}

std::string ordKey(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->info(n).keyText : std::string();
}

int ordKeyLength(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->info(n).keyLength : 0;
}

std::string ordFor(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->info(n).forText : std::string();
}

bool ordIsUnique(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->info(n).unique : false;
}

bool ordIsDescend(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->info(n).descending : false;
}

std::uint64_t ordKeyCount(int order) {
    OrderList* list = queryList();
    int n = resolve(list, order);
    return n ? list->keyCount(n) : 0;
}

void ordCondSet(std::string_view forText, bool descending) {
    // The condition is kept by the current area's list, so the ordCreate it is meant for must run
    // with the same area current.
    listOf("ORDCONDSET").condSet(std::string(forText), descending);
}

void ordCreate(std::string_view bag, std::string_view tag, std::string_view keyText, const Value& keyBlock,
               bool unique) {
    listOf("ORDCREATE").create(std::string(bag), std::string(tag), std::string(keyText), keyBlock, unique);
}

bool ordDestroy(std::string_view tag) {
    return listOf("ORDDESTROY").destroy(tag);
}

bool dbSeek(const Value& value, bool soft, bool last) {
    return listOf("DBSEEK").seek(value, soft, last);
}

void dbSetScope(int selector, const Value& value) {
    listOf("DBSETSCOPE").setScope(selector, value);
}

Value dbScope(int selector) {
    OrderList* list = queryList();
    return list ? list->scope(selector) : Value();
}

void dbClearScope(int selector) {
    // Without a table or an order list there is no scope to clear, so this returns quietly where
    // dbSetScope would raise.
    if (OrderList* list = queryList()) list->clearScope(selector);
}

}  // namespace xpp
