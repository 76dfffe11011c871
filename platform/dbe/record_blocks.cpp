#include "platform/dbe/record_blocks.h"

#include <algorithm>

namespace xpp {

RecordBlocks::RecordBlocks(std::uint64_t dataStart, std::uint32_t recordLength, std::uint32_t records)
    : dataStart_(dataStart),
      len_(recordLength),
      records_(records),
      perBlock_(
          std::uint32_t(std::max<std::size_t>(1, kBlockBytes / std::max<std::uint32_t>(1, recordLength)))) {
    const std::uint64_t blocks = (std::uint64_t(records) + perBlock_ - 1) / perBlock_;
    const std::uint64_t fit = std::max<std::uint64_t>(1, kLimitBytes / (std::uint64_t(perBlock_) * len_));
    slots_.resize(std::size_t(std::max<std::uint64_t>(1, std::min(blocks, fit))));
    bytes_.reserve(slots_.size() * perBlock_ * len_);
}

const char* RecordBlocks::record(std::uint32_t recno, const ReadFn& read) {
    if (recno < 1 || recno > records_) return nullptr;
    const std::uint32_t block = (recno - 1) / perBlock_;
    const std::size_t slot = block % slots_.size();
    Slot& s = slots_[slot];
    char* bytes = reinterpret_cast<char*>(bytes_.data()) + slot * perBlock_ * len_;
    if (s.block != block) {
        // A slot keeps the block it got first: a table larger than the bound reads the records of the blocks
        // that found their slots taken one by one (nullptr), instead of reading whole blocks in turn.
        if (s.block != UINT32_MAX) return nullptr;
        const std::uint32_t first = block * perBlock_ + 1;
        const std::uint32_t n = std::min(perBlock_, records_ - first + 1);
        s.block = UINT32_MAX;  // until the read succeeded
        const std::size_t got =
            read(dataStart_ + std::uint64_t(first - 1) * len_, bytes, std::size_t(n) * len_);
        s.count = std::uint32_t(got / len_);
        s.block = block;
    }
    const std::uint32_t at = (recno - 1) - block * perBlock_;
    if (at >= s.count) return nullptr;
    return bytes + std::size_t(at) * len_;
}

void RecordBlocks::forget(std::uint32_t recno) {
    if (recno < 1 || recno > records_) return;
    const std::uint32_t block = (recno - 1) / perBlock_;
    Slot& s = slots_[block % slots_.size()];
    if (s.block == block) s.block = UINT32_MAX;
}

}  // namespace xpp
