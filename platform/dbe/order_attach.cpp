#include <atomic>

#include "platform/dbe/order_hooks.h"

namespace xpp {

namespace {
// Program-wide: the order layer installs it once at start-up.
std::atomic<OrderAttachFn> attachFn{nullptr};
}  // namespace

void setOrderAttach(OrderAttachFn fn) {
    attachFn.store(fn);
}
OrderAttachFn orderAttach() {
    return attachFn.load();
}

}  // namespace xpp
