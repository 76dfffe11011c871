/*
 * Keeps named values in one map shared by all threads, with a single mutex held around each lookup
 * or change. Names pass through upperAscii before they reach the map, so "Total" and "TOTAL" meet
 * at the same entry.
 */
#include "platform/macro/publics.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/macro/compile.h"
#include "platform/sys/lasting.h"

namespace xpp {

namespace {
// Program-wide by nature: public variables are visible to every thread.
std::mutex gMutex;
Lasting<std::map<std::string, Value, std::less<>>> gPublics;
}  // namespace

void setPublic(std::string_view name, const Value& v) {
    std::lock_guard lock(gMutex);
    gPublics->insert_or_assign(upperAscii(name), v);
}

Value getPublic(std::string_view name) {
    Value v;
    // Takes no lock here: findPublic locks gMutex, which is not recursive. When nothing is found,
    // v stays a default Value, so hasPublic is needed to tell the cases apart.
    macro::findPublic(name, v);
    return v;
}

bool hasPublic(std::string_view name) {
    std::lock_guard lock(gMutex);
    return gPublics->find(upperAscii(name)) != gPublics->end();
}

namespace macro {

bool findPublic(std::string_view name, Value& out) {
    std::lock_guard lock(gMutex);
    auto it = gPublics->find(upperAscii(name));
    if (it == gPublics->end()) return false;
    out = it->second;
    return true;
}

bool assignPublic(std::string_view name, const Value& v) {
    std::lock_guard lock(gMutex);
    auto it = gPublics->find(upperAscii(name));
    // Unlike setPublic, an unknown name is refused rather than created.
    if (it == gPublics->end()) return false;
    it->second = v;
    return true;
}

}  // namespace macro

}  // namespace xpp
