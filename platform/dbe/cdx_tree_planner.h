// Plans a new B+tree of a compact compound index whose leaves are packed elsewhere (by several threads): the
// same bottom-up walk as CdxTreeWriter's, writing nothing. Each leaf is only given its page, interior nodes
// are encoded into interiorPage(), and every page taken is listed in placed(), in the order one thread
// writing the tree would take them, for the caller to write. Pages at the end of the file are not written
// meanwhile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dbe/cdx_tree_levels.h"

namespace xpp {

class CdxTreePlanner final : public CdxTreeLevels {
  public:
    CdxTreePlanner(CdxFile& file, int keyLen, std::uint8_t pad) : CdxTreeLevels(file, keyLen, pad) {}

    // Places the first leaf.
    void start();
    // The leaf at leafOffset() ends with (k, r), and (with `more`) the next one is placed.
    std::uint32_t leafOffset() const { return leafOffset_; }
    void leafPlaced(const std::uint8_t* k, std::uint32_t r, bool more);
    // Encodes the last node of every interior level; returns the root's offset. REQUIRES: two leaves or more.
    std::uint32_t finish();

    // The pages taken, in the order taken; `item` is a leaf's number or kInterior plus the number of an
    // interior node's page (interiorPage()).
    static constexpr std::uint32_t kInterior = 0x80000000u;
    struct Placed {
        std::uint32_t offset;
        std::uint32_t item;
    };
    const std::vector<Placed>& placed() const { return placed_; }
    std::uint8_t* interiorPage(std::uint32_t image) {
        return interior_.data() + std::size_t(image) * CdxNode::kPageSize;
    }

  private:
    std::uint32_t take(std::uint32_t item);
    std::uint32_t takeInterior(Level& b) override;
    void write(const Level& b) override;

    std::uint32_t leaves_ = 0;            // leaves placed so far
    std::vector<Placed> placed_;          // the pages taken
    std::vector<std::uint8_t> interior_;  // the interior nodes' pages
};

}  // namespace xpp
