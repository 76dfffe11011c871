#include "platform/sys/set_key.h"

#include <map>

namespace xpp {

namespace {

// Per thread, as the runtime keeps it: each thread binds its own keys.
thread_local std::map<int, Value> tKeys;

}  // namespace

Value setKey(int nKey) {
    const auto it = tKeys.find(nKey);
    return it == tKeys.end() ? Value() : it->second;
}

Value setKey(int nKey, const Value& bBlock) {
    Value before = setKey(nKey);
    if (bBlock.isBlock())
        tKeys[nKey] = bBlock;
    else
        tKeys.erase(nKey);
    return before;
}

}  // namespace xpp
