/*
 * Keeps the program's order components in one list, filled with the NTX and CDX engines on first
 * use, and finds them by name. Lookup and registration hold the same mutex for their whole scan.
 */
#include "platform/dbe/order_file.h"

#include "platform/dbe/ntx_engine.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/dbe/cdx_order_bag.h"

namespace xpp {

namespace {

// Program-wide registry of order components (registered at start-up).
struct Registry {
    std::mutex mutex;
    // Growth of the vector moves the owning pointers, not the engines, so a pointer from
    // orderEngine stays good after later registrations.
    std::vector<std::unique_ptr<OrderEngine>> engines;
};

Registry& registry() {
    static Registry r;
    static std::once_flag builtIn;
    std::call_once(builtIn, [] {
        r.engines.push_back(std::make_unique<NtxEngine>());
        r.engines.push_back(std::make_unique<CdxEngine>());
    });
    return r;
}

}  // namespace

OrderEngine* orderEngine(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& e : r.engines)
        if (equalsIgnoreCase(e->name(), name)) return e.get();
    return nullptr;
}

bool registerOrderEngine(std::unique_ptr<OrderEngine> engine) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& e : r.engines)
        if (equalsIgnoreCase(e->name(), engine->name())) return false;
    r.engines.push_back(std::move(engine));
    return true;
}

}  // namespace xpp
