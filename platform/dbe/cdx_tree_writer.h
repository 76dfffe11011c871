// Writes a new B+tree of a compact compound index bottom-up from entries in ascending order, every node as
// full as it goes: start, add, add, ..., finish. Leaves are packed straight into their pages; the few
// interior nodes go through CdxNode. No node is kept in the file's node cache: a build writes far more nodes
// than the cache holds, and growing the cache's page index to the whole new tree costs more than reading the
// nodes that are used again.
#pragma once

#include <cstdint>

#include "platform/dbe/cdx_leaf_packer.h"
#include "platform/dbe/cdx_tree_levels.h"

namespace xpp {

class CdxTreeWriter final : public CdxTreeLevels {
  public:
    CdxTreeWriter(CdxFile& file, int keyLen, std::uint8_t pad);

    // Starts the first leaf at a newly allocated page.
    void start();
    // Adds the next leaf entry; false (nothing added) when it does not come after the entry added before.
    bool add(const std::uint8_t* k, std::uint32_t r);
    // Writes the last node of every level; returns the root's offset.
    std::uint32_t finish();

  private:
    std::uint32_t takeInterior(Level& b) override;
    void write(const Level& b) override;
    void writeLeaf(std::uint16_t root, std::uint32_t right);

    CdxLeafPacker leaf_;
};

}  // namespace xpp
