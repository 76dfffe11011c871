// Merging sorted parts of an array of fixed-width records (memcmp order) on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xpp {

// The indexes of the `parts.back()` records at `records` (`width` bytes each) in memcmp order, where
// [parts[p], parts[p + 1]) are sorted. Threads merge the records between splitters drawn from the parts,
// each into its own stretch of the result. REQUIRES: no two records are equal; width >= 8; fewer than
// 2^32 records.
std::vector<std::uint32_t> mergedOrder(const std::uint8_t* records, std::size_t width,
                                       const std::vector<std::size_t>& parts, int threads);

}  // namespace xpp
