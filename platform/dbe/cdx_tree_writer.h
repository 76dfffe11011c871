// Writes a new B+tree of a compact compound index bottom-up from entries in ascending order, every node as
// full as it goes: add, add, ..., finish. Leaves are packed straight into their pages; the few interior nodes
// go through CdxNode. No node is kept in the file's node cache: a build writes far more nodes than the cache
// holds, and growing the cache's page index to the whole new tree costs more than reading the nodes that are
// used again.
//
// Placing (start(true)) is the same walk without writing: leaves packed elsewhere are only given their pages
// (leafPlaced), interior nodes are encoded into interiorPage(), and every page taken is listed in placed(),
// in the order one thread writing the tree takes them, for the caller to write.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dbe/cdx_file.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf_packer.h"
#include "platform/dbe/cdx_node.h"

namespace xpp {

class CdxTreeWriter {
  public:
    CdxTreeWriter(CdxFile& file, int keyLen, std::uint8_t pad);

    // Starts the first leaf at a newly allocated page. With `placeOnly` nothing is written (see above); pages
    // at the end of the file are not written meanwhile.
    void start(bool placeOnly = false);

    // Adds the next leaf entry; false (nothing added) when it does not come after the entry added before.
    bool add(const std::uint8_t* k, std::uint32_t r);

    // Placing: the leaf at leafOffset() ends with (k, r), and (with `more`) the next one is placed, taking
    // pages in the order add() takes them.
    std::uint32_t leafOffset() const { return leafOffset_; }
    void leafPlaced(const std::uint8_t* k, std::uint32_t r, bool more);

    // Writes the last node of every level (with `placedOnly`, of the interior levels); returns the root's
    // offset.
    std::uint32_t finish(bool placedOnly = false);

    // Placing: the pages taken, in the order taken; `item` is a leaf's number or kInterior plus the number
    // of an interior node's page (interiorPage()).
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
    struct Level {
        CdxNode cur;
        bool any = false;         // a node of this level was already written
        std::uint32_t image = 0;  // placing: where the page of `cur` goes among the interior pages
    };

    std::uint32_t take(std::uint32_t item);
    // A page for an interior node of `b`.
    std::uint32_t takeInterior(Level& b);
    void writeLeaf(std::uint16_t root, std::uint32_t right);
    void addInterior(std::size_t lvl, const std::uint8_t* k, std::uint32_t r, std::uint32_t child);
    void reset(Level& b, std::uint32_t offset, std::uint32_t left);
    void write(const Level& b);
    [[noreturn]] void corrupt(const char* what) const;

    CdxFile& file_;
    int keyLen_;
    std::uint8_t pad_;
    CdxLeafPacker leaf_;
    std::uint32_t leafOffset_ = CdxNode::kNone;
    std::uint32_t leafLeft_ = CdxNode::kNone;
    bool leafAny_ = false;                // a leaf was already written
    std::uint8_t last_[CdxKey::kMaxLen];  // the entry added last
    std::uint32_t lastRec_ = 0;
    bool havePrev_ = false;
    std::vector<Level> levels_;  // interior levels by height; [0] is unused
    bool placing_ = false;
    std::uint32_t leaves_ = 0;            // placing: leaves placed so far
    std::vector<Placed> placed_;          // placing: the pages taken
    std::vector<std::uint8_t> interior_;  // placing: the interior nodes' pages
};

}  // namespace xpp
