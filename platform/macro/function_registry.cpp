/*
 * Keeps the application's functions in one table shared by all threads, guarded by a mutex and
 * keyed by upper-case name, which makes lookups case-blind.
 */
#include "platform/macro/function_registry.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/macro/functions.h"
#include "platform/sys/lasting.h"

namespace xpp {

namespace {
// Program-wide by nature: the application registers its functions once for every thread.
std::mutex gMutex;
Lasting<std::map<std::string, std::shared_ptr<const NativeFunction>, std::less<>>> gFunctions;
}  // namespace

void registerFunction(std::string_view name, NativeFunction fn) {
    auto f = std::make_shared<const NativeFunction>(std::move(fn));
    std::lock_guard lock(gMutex);
    // Registering a name again replaces its function; a caller that already holds the old shared
    // pointer can still finish with it.
    gFunctions->insert_or_assign(upperAscii(name), std::move(f));
}

bool isFunction(std::string_view name) {
    // IIF and IF count as functions whatever the two lookups find.
    return macro::findBuiltin(name) || macro::findRegistered(name) || equalsIgnoreCase(name, "IIF") ||
           equalsIgnoreCase(name, "IF");
}

namespace macro {

std::shared_ptr<const NativeFunction> findRegistered(std::string_view name) {
    std::lock_guard lock(gMutex);
    auto it = gFunctions->find(upperAscii(name));
    return it == gFunctions->end() ? nullptr : it->second;
}

}  // namespace macro

}  // namespace xpp
