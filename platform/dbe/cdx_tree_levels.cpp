/*
 * Each completed leaf, and each interior node that fills up, passes its last entry and page offset
 * to the open node one level up. Only one node per level is held in memory. The derived class
 * notes a leaf's last entry before leafEnded, and calls finishLevels once after the last leaf.
 */
#include "platform/dbe/cdx_tree_levels.h"

#include <cstring>

#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"

namespace xpp {

void CdxTreeLevels::leafEnded(std::uint32_t next) {
    leafAny_ = true;
    addInterior(1, last_, lastRec_, leafOffset_);
    leafLeft_ = leafOffset_;
    leafOffset_ = next;
}

std::uint32_t CdxTreeLevels::finishLevels() {
    addInterior(1, last_, lastRec_, leafOffset_);
    for (std::size_t lvl = 1; lvl < levels_.size(); ++lvl) {
        Level& b = levels_[lvl];
        // Nothing written before means this node is alone on its level, hence the root. With
        // capacity 3, four leaves give two level 1 nodes under a level 2 root.
        if (!b.any) {
            b.cur.attr |= CdxNode::kRoot;
            write(b);
            return b.cur.offset;
        }
        write(b);
        std::uint8_t last[CdxKey::kMaxLen];
        std::memcpy(last, b.cur.key(b.cur.size() - 1), static_cast<std::size_t>(keyLen_));
        addInterior(lvl + 1, last, b.cur.recnos.back(), b.cur.offset);
    }
    return CdxNode::kNone;  // not reached: the top level always has a single node
}

void CdxTreeLevels::addInterior(std::size_t lvl, const std::uint8_t* k, std::uint32_t r,
                                std::uint32_t child) {
    if (levels_.size() <= lvl) {
        levels_.resize(lvl + 1);
        const std::uint32_t off = takeInterior(levels_[lvl]);
        reset(levels_[lvl], off, CdxNode::kNone);
    }
    Level* b = &levels_[lvl];
    if (static_cast<int>(b->cur.size()) >= CdxInterior::capacity(keyLen_)) {
        Level next;
        // Taken before the full node is written, so its right link is known; the temporary keeps
        // b's image intact until then.
        const std::uint32_t nextOff = takeInterior(next);
        b = &levels_[lvl];
        b->cur.right = nextOff;
        write(*b);
        std::uint8_t last[CdxKey::kMaxLen];
        // Copied out because reset clears the keys.
        std::memcpy(last, b->cur.key(b->cur.size() - 1), static_cast<std::size_t>(keyLen_));
        const std::uint32_t lastRec = b->cur.recnos.back(), written = b->cur.offset;
        b->any = true;
        b->image = next.image;
        reset(*b, nextOff, written);
        addInterior(lvl + 1, last, lastRec, written);
        // The recursive call may have resized levels_, leaving b dangling.
        b = &levels_[lvl];
    }
    b->cur.insert(b->cur.size(), k, r, child);
}

// Leaves any and image as the caller set them.
void CdxTreeLevels::reset(Level& b, std::uint32_t offset, std::uint32_t left) {
    b.cur.offset = offset;
    b.cur.keyLen = keyLen_;
    b.cur.attr = 0;
    b.cur.left = left;
    b.cur.right = CdxNode::kNone;
    b.cur.keys.clear();
    b.cur.recnos.clear();
    b.cur.children.clear();
}

void CdxTreeLevels::corrupt(const char* what) const {
    cdxCorrupt(file_.path(), what);
}

}  // namespace xpp
