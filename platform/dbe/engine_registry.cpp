/*
 * Keeps the process-wide list of loaded engine names, the data engine objects and the settings of
 * the components, along with a default engine name for each thread. A name resolves to a data and
 * an order component, and these lead on to the engine object or the setting. One mutex guards the
 * shared lists and cannot be taken twice by the same thread, so a function must not hold it while
 * calling another that locks it.
 */
#include "platform/dbe/engine_registry.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/dbe/data_engine.h"
#include "platform/dbe/dbf_engine.h"
#include "platform/dbe/text_table_engine.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// An empty `data` marks an order engine on its own, which resolveEngine refuses.
struct Entry {
    std::string name;
    bool hidden = false;
    std::string data, order;  // compounds: components; singles: data or order set to the name
};

// This fixed list, not the registered objects, decides what dbeLoad accepts as a data engine. One
// registered under another name is found by dataEngine but cannot be loaded.
bool isDataName(std::string_view n) {
    return equalsIgnoreCase(n, "DBFDBE") || equalsIgnoreCase(n, "FOXDBE") || equalsIgnoreCase(n, "SDFDBE") ||
           equalsIgnoreCase(n, "DELDBE");
}
bool isOrderName(std::string_view n) {
    return equalsIgnoreCase(n, "NTXDBE") || equalsIgnoreCase(n, "CDXDBE");
}

// Program-wide by nature: engines are loaded for the whole process, like the runtime's engine libraries.
struct Registry {
    std::mutex mutex;
    std::vector<Entry> loaded;
    std::vector<std::unique_ptr<DataEngine>> dataEngines;
    std::map<std::pair<std::string, int>, Value> settings;

    Registry() {
        dataEngines.push_back(std::make_unique<DbfEngine>(DbfDialect::Clipper));
        dataEngines.push_back(std::make_unique<DbfEngine>(DbfDialect::Fox));
        dataEngines.push_back(std::make_unique<TextTableEngine>(TextKind::Sdf));
        dataEngines.push_back(std::make_unique<TextTableEngine>(TextKind::Delimited));
        // The text engines have their objects above but no entry here, so their names resolve only
        // after dbeLoad.
        for (const char* n : {"DBFDBE", "FOXDBE", "NTXDBE", "CDXDBE"}) {
            Entry e{n, true, {}, {}};
            (isDataName(n) ? e.data : e.order) = n;
            loaded.push_back(e);
        }
        loaded.push_back(Entry{"DBFNTX", false, "DBFDBE", "NTXDBE"});
    }
    // The pointer leads into `loaded`: use it only under the lock and before the next push_back,
    // which may move the entries.
    Entry* find(std::string_view name) {
        for (auto& e : loaded)
            if (equalsIgnoreCase(e.name, name)) return &e;
        return nullptr;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

thread_local std::string threadDefault = "DBFNTX";

// Any number other than COMPONENT_ORDER selects the data component.
std::string componentOf(int component, const EngineParts& p) {
    return component == COMPONENT_ORDER ? p.order : p.data;
}

}  // namespace

// The first engine of a name stays; a second one is destroyed on return, since this function owns
// it.
bool registerDataEngine(std::unique_ptr<DataEngine> engine) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& e : r.dataEngines)
        if (equalsIgnoreCase(e->name(), engine->name())) return false;
    r.dataEngines.push_back(std::move(engine));
    return true;
}

DataEngine* dataEngine(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& e : r.dataEngines)
        if (equalsIgnoreCase(e->name(), name)) return e.get();
    return nullptr;
}

bool dbeLoad(std::string_view name, bool hidden) {
    if (!isDataName(name) && !isOrderName(name)) return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (Entry* e = r.find(name)) {
        // Loading again changes only the hidden flag: dbeLoad("DBFDBE") with the default argument
        // unhides the preloaded entry.
        e->hidden = hidden;
        return true;
    }
    Entry e{upperAscii(name), hidden, {}, {}};
    (isDataName(name) ? e.data : e.order) = e.name;
    r.loaded.push_back(e);
    return true;
}

bool dbeBuild(std::string_view compound, std::string_view data, std::string_view order) {
    if (compound.empty() || isDataName(compound) || isOrderName(compound)) return false;
    if (!isDataName(data) || !isOrderName(order)) return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.find(data) || !r.find(order)) return false;
    if (Entry* e = r.find(compound)) {
        // Threads with this compound as their default hold only its name, so they resolve to the
        // new components from now on.
        e->data = upperAscii(data);
        e->order = upperAscii(order);
        return true;
    }
    r.loaded.push_back(Entry{upperAscii(compound), false, upperAscii(data), upperAscii(order)});
    return true;
}

Value dbeList() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    Array rows;
    for (const auto& e : r.loaded) rows.push_back(Value::array({Value(e.name), Value(e.hidden)}));
    return Value::array(std::move(rows));
}

bool resolveEngine(std::string_view name, EngineParts& out) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    Entry* e = r.find(name);
    if (!e || e->data.empty()) return false;
    out.name = e->name;
    out.data = e->data;
    out.order = e->order;
    return true;
}

void raiseBadEngine(std::string_view name, std::string_view operation) {
    ErrorRef e =
        makeError(XPP_ERR_DBE_NAME, 0, "Invalid DBE name (DBE is not loaded or compound DBE is not built)",
                  std::string(operation), Value::array({Value(std::string(name))}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

std::string dbeSetDefault() {
    return threadDefault;
}

std::string dbeSetDefault(std::string_view name) {
    Registry& r = registry();
    std::string found;
    {
        std::lock_guard lock(r.mutex);
        if (Entry* e = r.find(name)) found = e->name;
    }
    // This call does not return, so an unknown name leaves the thread's default as it was.
    if (found.empty()) raiseBadEngine(name, "DBESETDEFAULT");
    std::string previous = threadDefault;
    threadDefault = found;
    return previous;
}

Value dbeSetting(std::string_view component, int item) {
    Registry& r = registry();
    {
        // The lock ends with this scope because dataEngine below takes the same mutex.
        std::lock_guard lock(r.mutex);
        auto it = r.settings.find({upperAscii(component), item});
        if (it != r.settings.end()) return it->second;
    }
    if (DataEngine* d = dataEngine(component)) return d->defaultInfo(item);
    return {};
}

Value dbeInfo(int component, int item) {
    EngineParts p;
    if (!resolveEngine(threadDefault, p)) {
        // The default may be an order engine alone.
        p.order = threadDefault;
    }
    std::string comp = componentOf(component, p);
    // No component means NIL, as for the order component of a single data engine.
    if (comp.empty()) return {};
    if (item == DBE_NAME) return Value(comp);
    if (item == DBE_DATATYPES && component == COMPONENT_DATA) {
        if (DataEngine* d = dataEngine(comp)) return Value(d->dataTypes());
        return Value(std::string("CNDL"));  // the text engines before their component is registered
    }
    return dbeSetting(comp, item);
}

Value dbeInfo(int component, int item, const Value& value) {
    // The old value is read before the lock is taken, since dbeInfo and resolveEngine lock for
    // themselves.
    Value previous = dbeInfo(component, item);
    if (item == DBE_NAME || item == DBE_DATATYPES) return previous;
    EngineParts p;
    if (!resolveEngine(threadDefault, p)) p.order = threadDefault;
    std::string comp = componentOf(component, p);
    if (comp.empty()) return previous;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The key is the component, not the compound: an order setting made under DBFNTX is stored for
    // NTXDBE and holds for each compound built on it.
    r.settings[{upperAscii(comp), item}] = value;
    return previous;
}

}  // namespace xpp
