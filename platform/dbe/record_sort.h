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

// Sorts the `count` records at `records` into `into` (room for as many) on `threads` threads: the records
// are distributed by their first bytes that differ into groups, each thread moving its share of the records
// to their places, and the groups sorted side by side. Answers false, with nothing written, where that
// would not share the work (fewer than two threads, too few records, all records alike in their first
// bytes, or one group bigger than a thread's share); the caller then sorts otherwise.
bool sortRecordsInto(const std::uint8_t* records, std::uint8_t* into, int width, std::size_t count,
                     int threads);

}  // namespace xpp
