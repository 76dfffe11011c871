// Writes a whole NTX tree bottom-up from entries that arrive sorted: the tree's shape is planned from the
// entry count (all leaves at one depth, every page but the root at least half full, pages as full as the
// plan allows), and pages are appended to the file as they are completed.
#pragma once

#include "platform/dbe/ntx_page_store.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class NtxBuilder {
  public:
    explicit NtxBuilder(NtxPageStore& store) : store_(store) {}
    // Replaces the file's tree with the stream's entries. REQUIRES: a write access; the stream is sorted.
    void build(EntryStream& entries);

  private:
    std::uint32_t buildSubtree(int height, std::uint64_t count, EntryStream& entries);
    std::uint64_t capacity(int height) const;  // most entries a tree of that height holds

    NtxPageStore& store_;
    std::vector<std::vector<std::uint8_t>> levels_;  // one page being filled per height
};

}  // namespace xpp
