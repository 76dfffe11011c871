// Sorts fixed-width byte records in place by their unsigned bytes (memcmp order): a most significant digit
// radix sort that moves whole records within their own area (no second area: fresh memory is dear). A big
// group is split by the ranks of the values found at several byte positions at once (positions where all
// records agree cost nothing), a smaller one by one byte, and small groups by insertion. Sorting the records
// themselves leaves them contiguous in their final order, so reading them afterwards is sequential.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xpp {

// Sorts the `count` records of `width` bytes at `records`. Records equal in all bytes come in no
// particular order. REQUIRES: width is a multiple of 8.
void sortRecords(std::uint8_t* records, int width, std::size_t count);

}  // namespace xpp
