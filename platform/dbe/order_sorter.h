// Sorts the entries of an order being built: in memory up to a bound, beyond it in sorted runs written to
// temporary files and merged. The result is an EntryStream in the order's EntryOrder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/order_file.h"

namespace xpp {

class OrderSorter {
  public:
    static constexpr std::size_t kDefaultMemoryBound = std::size_t(128) << 20;

    // Entries of `keyLength` bytes sequenced by `order`; at most about `memoryBound` bytes are held in
    // memory.
    OrderSorter(int keyLength, EntryOrder order, std::size_t memoryBound = kDefaultMemoryBound);
    ~OrderSorter();
    OrderSorter(const OrderSorter&) = delete;
    OrderSorter& operator=(const OrderSorter&) = delete;

    // Room for `entries` more entries (as far as the memory bound allows).
    void reserve(std::size_t entries);
    // REQUIRES: key.size() == keyLength; not after finish().
    void add(std::string_view key, std::uint32_t recno);
    std::uint64_t size() const { return total_; }
    int runsWritten() const { return int(runs_.size()); }

    // The sorted entries; the stream reads the sorter's runs, so the sorter must outlive it. Raises genCode
    // 74 when a run cannot be written or read back.
    std::unique_ptr<EntryStream> finish();

  private:
    struct Sortable {
        std::uint64_t prefix;  // the first key bytes, big-endian, complemented for descending keys
        std::uint32_t recno;
        std::uint32_t index;  // entry position in keys_
    };
    void sortMemory(std::vector<Sortable>& out);
    void spill();
    bool less(const Sortable& a, const Sortable& b) const;

    int keyLength_;
    EntryOrder order_;
    std::size_t memoryBound_;
    std::vector<char> keys_;  // keyLength_ bytes per entry held in memory
    std::vector<std::uint32_t> recnos_;
    std::vector<std::FILE*> runs_;  // sorted runs: (key, recno LE32) records; closed in the destructor
    std::vector<std::uint64_t> runSizes_;
    std::uint64_t total_ = 0;
    friend class SortedRunMerge;
};

}  // namespace xpp
