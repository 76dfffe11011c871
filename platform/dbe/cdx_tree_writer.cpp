/*
 * Packs entries into one leaf at a time and writes that leaf once an entry no longer fits, then
 * hands the boundary to the interior levels through leafEnded.
 */
#include "platform/dbe/cdx_tree_writer.h"

#include "platform/dbe/cdx_leaf.h"

namespace xpp {

CdxTreeWriter::CdxTreeWriter(CdxFile& file, int keyLen, std::uint8_t pad)
    : CdxTreeLevels(file, keyLen, pad), leaf_(keyLen) {}

void CdxTreeWriter::start() {
    leafOffset_ = file_.allocate();
}

bool CdxTreeWriter::add(const std::uint8_t* k, std::uint32_t r) {
    const int t = CdxLeaf::trailing(k, keyLen_, pad_);
    int diff = keyLen_;
    if (havePrev_) {
        diff = CdxLeafPacker::firstDifference(last_, k, keyLen_);
        // Equal keys need a rising record number: after record 7, the same key with 7 or 5 is
        // refused.
        if (diff == keyLen_ ? lastRec_ >= r : last_[diff] > k[diff]) return false;
    }
    if (!leaf_.add(k, r, diff, t)) {
        // The full leaf stores its right neighbour's offset, so that page is allocated first.
        // leafEnded runs while the noted key is still the old leaf's last.
        const std::uint32_t next = file_.allocate();
        writeLeaf(0, next);
        leafEnded(next);
        leaf_.reset();
        if (!leaf_.add(k, r, diff, t)) corrupt("node does not fit");
    }
    noteLast(k, r);
    return true;
}

std::uint32_t CdxTreeWriter::finish() {
    // Without an ended leaf, the only leaf is also the root, and there are no levels to finish.
    if (!leafAny_) {
        writeLeaf(CdxNode::kRoot, CdxNode::kNone);
        return leafOffset_;
    }
    writeLeaf(0, CdxNode::kNone);
    return finishLevels();
}

std::uint32_t CdxTreeWriter::takeInterior(Level&) {
    return file_.allocate();
}

void CdxTreeWriter::write(const Level& b) {
    if (!file_.putNode(b.cur, pad_, false)) corrupt("node does not fit");
}

void CdxTreeWriter::writeLeaf(std::uint16_t root, std::uint32_t right) {
    file_.putPage(leafOffset_, leaf_.finish(CdxNode::kLeaf | root, leafLeft_, right));
}

}  // namespace xpp
