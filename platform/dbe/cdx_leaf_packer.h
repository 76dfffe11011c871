// Fills one leaf page at a time with entries that come in ascending order, as bulk builds write them: each
// key's shared and trailing bytes are worked out once, its stored bytes go straight to their place in the
// page, and the page is complete when the next entry does not fit. The bytes are those CdxLeaf::encode
// writes for the same entries.
#pragma once

#include <cstdint>

#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_node.h"

namespace xpp {

class CdxLeafPacker {
  public:
    explicit CdxLeafPacker(int keyLen);

    // The first byte position where `a` and `b` differ; `len` when they are equal.
    static int firstDifference(const std::uint8_t* a, const std::uint8_t* b, int len) {
        return CdxLeaf::firstDifference(a, b, len);
    }

    // Adds (key, recno) at the end when it fits into the page; false (nothing added) when it does not.
    // `difference` is firstDifference() of the key with the entry added before it (to this page or to the
    // page before), `trail` its CdxLeaf::trailing count; both are ignored for the first entry of a page.
    // REQUIRES: the entry comes after the one added before it.
    bool add(const std::uint8_t* key, std::uint32_t recno, int difference, int trail);
    int size() const { return count_; }

    // Completes the page with the node header (attribute, neighbours) and returns it (kPageSize bytes,
    // valid until the next add() or reset()).
    const std::uint8_t* finish(std::uint16_t attr, std::uint32_t left, std::uint32_t right);
    // Starts an empty page.
    void reset();

  private:
    static constexpr int kMaxEntries = CdxLeaf::kSpace / 3;  // an entry takes at least three bytes

    int keyLen_;
    int count_ = 0;
    int pos_ = CdxNode::kPageSize;  // start of the stored key bytes, which grow down from the page's end
    int prevTrail_ = 0;
    CdxLeaf::Widths widths_;  // for the largest record number so far
    std::uint32_t recnos_[kMaxEntries];
    std::uint8_t dups_[kMaxEntries];
    std::uint8_t trails_[kMaxEntries];
    alignas(8) std::uint8_t page_[CdxNode::kPageSize];
};

}  // namespace xpp
