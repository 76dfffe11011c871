// The sequence of an order's entries (EntryOrder of order_file.h).
#include <algorithm>
#include <cstring>

#include "platform/dbe/order_file.h"

namespace xpp {

namespace {

int compareBytes(std::string_view a, std::string_view b, std::size_t n) {
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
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

}  // namespace xpp
