// Blocks of a table's records kept for long walks that read them out of sequence: each block holds the
// records of kBlockBytes of the file, read with one call; slots are direct-mapped by block number, up to
// kLimitBytes in all, so that a table of that size is read once however its records are visited. A slot keeps
// the first block it got: in a larger table the records of the other blocks are read one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/dbe/large_buffer.h"

namespace xpp {

class RecordBlocks {
  public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kLimitBytes = 256 * 1024 * 1024;
    // Reads `n` bytes of the file from `offset` into `dst`; answers the bytes it got.
    using ReadFn = std::function<std::size_t(std::uint64_t offset, char* dst, std::size_t n)>;

    // Records of `recordLength` bytes from file offset `dataStart` on, `records` of them in the file.
    RecordBlocks(std::uint64_t dataStart, std::uint32_t recordLength, std::uint32_t records);
    RecordBlocks(const RecordBlocks&) = delete;
    RecordBlocks& operator=(const RecordBlocks&) = delete;

    // Record `recno` (1..records), from its kept block or from its block read now through `read`; nullptr
    // when the file did not hold it whole, or when its block's slot holds another block.
    const char* record(std::uint32_t recno, const ReadFn& read);
    // The block of record `recno` is read again at its next use.
    void forget(std::uint32_t recno);

  private:
    struct Slot {
        std::uint32_t block = UINT32_MAX;  // none
        std::uint32_t count = 0;           // records got
    };
    std::uint64_t dataStart_;
    std::uint32_t len_, records_, perBlock_;
    std::vector<Slot> slots_;
    // The slots' records, slot i at i * perBlock_ * len_: one buffer in huge pages, written only by the
    // reads.
    LargeBuffer bytes_;
};

}  // namespace xpp
