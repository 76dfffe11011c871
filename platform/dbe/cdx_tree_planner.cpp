/*
 * Walks the tree bottom-up from leaf boundaries alone, taking a file page per node and recording
 * it in placed_: start, leafPlaced for each leaf (`more` false on the last), then finish.
 */
#include "platform/dbe/cdx_tree_planner.h"

#include "platform/dbe/cdx_interior.h"

namespace xpp {

void CdxTreePlanner::start() {
    leafOffset_ = take(leaves_++);
}

void CdxTreePlanner::leafPlaced(const std::uint8_t* k, std::uint32_t r, bool more) {
    noteLast(k, r);
    if (more) leafEnded(take(leaves_++));
}

std::uint32_t CdxTreePlanner::finish() {
    return finishLevels();
}

std::uint32_t CdxTreePlanner::take(std::uint32_t item) {
    const std::uint32_t off = file_.allocateUnwritten();
    placed_.push_back({off, item});
    return off;
}

// The image number is the page count before the buffer grows, so the first is 0. Growing may move
// the buffer, which invalidates pointers from interiorPage().
std::uint32_t CdxTreePlanner::takeInterior(Level& b) {
    b.image = static_cast<std::uint32_t>(interior_.size() / CdxNode::kPageSize);
    interior_.resize(interior_.size() + CdxNode::kPageSize);
    return take(kInterior | b.image);
}

void CdxTreePlanner::write(const Level& b) {
    if (!CdxInterior::encode(b.cur, interiorPage(b.image))) corrupt("node does not fit");
}

}  // namespace xpp
