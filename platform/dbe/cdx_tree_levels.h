// The interior levels of a compact compound index's B+tree, built bottom-up from leaves in ascending order,
// every node as full as it goes: what CdxTreeWriter (which writes the leaves itself) and CdxTreePlanner
// (which only gives the leaves their pages) share. A derived class takes the interior nodes' pages and
// writes them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/dbe/cdx_file.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_node.h"

namespace xpp {

class CdxTreeLevels {
  public:
    CdxTreeLevels(const CdxTreeLevels&) = delete;
    CdxTreeLevels& operator=(const CdxTreeLevels&) = delete;

  protected:
    CdxTreeLevels(CdxFile& file, int keyLen, std::uint8_t pad) : file_(file), keyLen_(keyLen), pad_(pad) {}
    virtual ~CdxTreeLevels() = default;

    struct Level {
        CdxNode cur;
        bool any = false;         // a node of this level was already written
        std::uint32_t image = 0;  // where a planner encodes the page of `cur`
    };
    // A page for an interior node of `b`.
    virtual std::uint32_t takeInterior(Level& b) = 0;
    // Writes the node of `b` at its page.
    virtual void write(const Level& b) = 0;

    // The entry the leaves hold last. Inline: a build notes every entry it adds.
    void noteLast(const std::uint8_t* k, std::uint32_t r) {
        std::memcpy(last_, k, static_cast<std::size_t>(keyLen_));
        lastRec_ = r;
        havePrev_ = true;
    }
    // The leaf at leafOffset_ is complete (it ends with the entry noted last); the next one is at `next`.
    void leafEnded(std::uint32_t next);
    // With the last leaf at leafOffset_ complete: writes the last node of every interior level and returns
    // the root's offset. REQUIRES: a leaf ended before.
    std::uint32_t finishLevels();
    [[noreturn]] void corrupt(const char* what) const;

    CdxFile& file_;
    const int keyLen_;
    const std::uint8_t pad_;
    std::uint32_t leafOffset_ = CdxNode::kNone;
    std::uint32_t leafLeft_ = CdxNode::kNone;
    bool leafAny_ = false;                // a leaf was already ended
    std::uint8_t last_[CdxKey::kMaxLen];  // the entry noted last
    std::uint32_t lastRec_ = 0;
    bool havePrev_ = false;

  private:
    void addInterior(std::size_t lvl, const std::uint8_t* k, std::uint32_t r, std::uint32_t child);
    void reset(Level& b, std::uint32_t offset, std::uint32_t left);

    std::vector<Level> levels_;  // interior levels by height; [0] is unused
};

}  // namespace xpp
