#include "platform/macro/data_access.h"

#include <atomic>

namespace xpp {

namespace {
// Program-wide: the one implementation the table engines register at start-up.
std::atomic<DataAccess*> gAccess{nullptr};
}  // namespace

int DataAccess::currentNumber() {
    const AreaHandle a = current();
    return a ? select(a) : 0;
}

void DataAccess::selectNumber(int area) {
    if (const AreaHandle a = byNumber(area)) setCurrent(a);
}

void setDataAccess(DataAccess* access) {
    gAccess.store(access, std::memory_order_release);
}

DataAccess* dataAccess() {
    return gAccess.load(std::memory_order_acquire);
}

}  // namespace xpp
