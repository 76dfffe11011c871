// Writes a whole NTX tree bottom-up from entries that arrive sorted: the tree's shape is planned from the
// entry count (all leaves at one depth, every page but the root at least half full, pages as full as the
// plan allows), and pages are appended to the file as they are completed, each page after the pages of its
// subtrees. As the shape is known up front, so is every page's place: where the entries can be read in any
// order, threads build the subtrees below the top levels side by side, each writing its pages to their
// place, and the top pages follow.
#pragma once

#include "platform/dbe/ntx_page_store.h"
#include "platform/dbe/order_file.h"

namespace xpp {

class NtxBuilder {
  public:
    explicit NtxBuilder(NtxPageStore& store) : store_(store) {}
    // Replaces the file's tree with the stream's entries, on the threads buildWorkers() grants for them
    // when the stream answers entryAt(). REQUIRES: a write access; the stream is sorted.
    void build(EntryStream& entries);

  private:
    void buildSideBySide(EntryStream& entries, int height, int workers);

    NtxPageStore& store_;
};

}  // namespace xpp
