/*
 * Ends the program with a message naming the object's class when a slot is wired twice.
 */
#include "platform/gui/typed_callback.h"

#include <cstdio>
#include <cstdlib>

namespace xpp::detail {

void slotWiredTwice(const XbpPartHandler& object) {
    std::fprintf(stderr,
                 "on(): a slot of a %s is wired a second time; wire it once, where the object is made "
                 "(rewire() for a slot whose action changes with its state)\n",
                 object.className().c_str());
    // abort() need not flush streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace xpp::detail
