// Sorts the entries of an order being built: in memory up to a bound, beyond it in sorted runs written to
// temporary files and merged. The result is an EntryStream in the order's EntryOrder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbe/large_buffer.h"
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

    // Bytes of one entry in memory and in runs: the key, the record number big-endian, zeros to a multiple
    // of 8.
    static int entryWidth(int keyLength);
    // Takes `count` entries laid out as for an ascending order (entryWidth bytes each: key, record number
    // big-endian, zeros), as if they had been added in turn. REQUIRES: nothing added before.
    void adopt(LargeBuffer entries, std::size_t count);
    // Sorts what it holds in memory on up to `workers` threads (1 by default); the parts are merged as the
    // stream reads them.
    void setWorkers(int workers) { workers_ = workers; }
    // Whether `entries` entries of `keyLength` bytes stay in memory whole (no run is written).
    static bool holdsInMemory(int keyLength, std::size_t entries,
                              std::size_t memoryBound = kDefaultMemoryBound) {
        return entries < std::max<std::size_t>(1, memoryBound / std::size_t(entryWidth(keyLength)));
    }
    // Keeps one entry per key, the one with the lowest record number, as a UNIQUE order holds them: the
    // others are dropped once the entries are sorted. REQUIRES: every entry stays in memory (holdsInMemory).
    void setUnique(bool unique) { unique_ = unique; }
    std::uint64_t size() const { return total_; }
    int runsWritten() const { return int(runs_.size()); }
    // Whether finish() distributed the entries into a second area and sorted them there in groups.
    bool sortedInGroups() const { return sortedInGroups_; }

    // The sorted entries; the stream reads the sorter's runs, so the sorter must outlive it. Raises genCode
    // 74 when a run cannot be written or read back.
    std::unique_ptr<EntryStream> finish();

  private:
    std::size_t entriesPerRun() const;
    void spill();
    // Drops all but the lowest-numbered entry of each key from the sorted entries (in `inOrder` when it is
    // not empty) and answers how many are left.
    std::size_t keepFirstOfEachKey(std::vector<std::uint32_t>& inOrder);
    // Sorts `count` entries at `entries` and writes them as a run.
    void writeRun(std::uint8_t* entries, std::size_t count);

    int keyLength_;
    int width_;  // bytes of one encoded entry: a multiple of 8
    EntryOrder order_;
    std::size_t memoryBound_;
    // The entries held in memory, width_ bytes each: the key, then the record number big-endian, each
    // complemented where the order descends, then zeros; so the byte order of the encodings is the entry
    // order.
    LargeBuffer records_;
    std::size_t held_ = 0;
    std::vector<std::FILE*> runs_;  // sorted runs of encoded entries; closed in the destructor
    std::vector<std::uint64_t> runSizes_;
    std::uint64_t total_ = 0;
    int workers_ = 1;
    bool unique_ = false;
    bool sortedInGroups_ = false;
    friend class SortedRunMerge;
};

}  // namespace xpp
