// The sequence of an order's entries (EntryOrder of order_file.h).
#include <algorithm>

#include "platform/dbe/key_bytes.h"
#include "platform/dbe/order_file.h"

namespace xpp {

int EntryOrder::compare(std::string_view ka, std::uint32_t ra, std::string_view kb, std::uint32_t rb) const {
    std::size_t n = std::min(ka.size(), kb.size());
    int c = compareKeyBytes(ka.data(), kb.data(), n);
    if (c == 0 && ka.size() != kb.size()) c = ka.size() < kb.size() ? -1 : 1;
    if (c != 0) return keysDescending ? -c : c;
    if (ra == rb) return 0;
    // Only equal keys get here, so keysDescending has no effect on this tie: records 3 and 7 give
    // -1, which recnosDescending alone turns into 1 on the next line.
    c = ra < rb ? -1 : 1;
    return recnosDescending ? -c : c;
}

}  // namespace xpp
