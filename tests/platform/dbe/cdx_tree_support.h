// Helpers of the CDX tree tests: a tree's entries in order, and a bulk build from entries in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/cdx_tree.h"

namespace cdxtest {

using TreeEntry = std::pair<std::string, std::uint32_t>;

inline std::vector<TreeEntry> walk(xpp::CdxTree& t) {
    std::vector<TreeEntry> out;
    for (auto p = t.first(); p.valid(); p = t.next(p))
        out.emplace_back(std::string(reinterpret_cast<const char*>(t.key(p)), t.keyLen()), t.recno(p));
    return out;
}

// Builds `t` from `entries` (any container of TreeEntry), given in the order the build takes them.
template <class Entries>
void buildFrom(xpp::CdxTree& t, const Entries& entries) {
    auto it = entries.begin();
    t.build([&](const std::uint8_t*& k, std::uint32_t& r) {
        if (it == entries.end()) return false;
        k = reinterpret_cast<const std::uint8_t*>(it->first.data());
        r = it->second;
        ++it;
        return true;
    });
}

}  // namespace cdxtest
