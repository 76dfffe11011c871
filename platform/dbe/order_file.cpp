#include "platform/dbe/order_file.h"

#include "platform/dbe/ntx_engine.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/dbe/cdx_order_bag.h"

namespace xpp {

namespace {

int compareBytes(std::string_view a, std::string_view b, std::size_t n) {
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Program-wide registry of order components (registered at start-up).
struct Registry {
    std::mutex mutex;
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

int EntryOrder::compare(std::string_view ka, std::uint32_t ra, std::string_view kb, std::uint32_t rb) const {
    std::size_t n = std::min(ka.size(), kb.size());
    int c = compareBytes(ka, kb, n);
    if (c == 0 && ka.size() != kb.size()) c = ka.size() < kb.size() ? -1 : 1;
    if (c != 0) return keysDescending ? -c : c;
    if (ra == rb) return 0;
    c = ra < rb ? -1 : 1;
    return recnosDescending ? -c : c;
}

int EntryOrder::compareKeyPrefix(std::string_view key, std::string_view prefix) const {
    std::size_t n = std::min(key.size(), prefix.size());
    int c = compareBytes(key, prefix, n);
    if (c == 0 && key.size() < prefix.size()) c = -1;
    return keysDescending ? -c : c;
}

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
