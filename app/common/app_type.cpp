#include "app/common/app_type.h"

#include <atomic>

namespace zy {

namespace {
std::atomic<int> gAppType{kAppTypeGui};  // program-wide: one application type per process
}

int AppType() {
    return gAppType.load();
}

int SetAppType(int nType) {
    return gAppType.exchange(nType);
}

}  // namespace zy
