#include "platform/dbe/cdx_tree_writer.h"

#include <cstring>

#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_leaf.h"

namespace xpp {

namespace {

constexpr std::uint32_t kNone = CdxNode::kNone;
constexpr std::size_t kPage = CdxNode::kPageSize;

}  // namespace

CdxTreeWriter::CdxTreeWriter(CdxFile& file, int keyLen, std::uint8_t pad)
    : file_(file), keyLen_(keyLen), pad_(pad), leaf_(keyLen) {}

void CdxTreeWriter::start(bool placeOnly) {
    placing_ = placeOnly;
    leafOffset_ = placeOnly ? take(leaves_++) : file_.allocate();
}

bool CdxTreeWriter::add(const std::uint8_t* k, std::uint32_t r) {
    const int t = CdxLeaf::trailing(k, keyLen_, pad_);
    int diff = keyLen_;
    if (havePrev_) {
        diff = CdxLeafPacker::firstDifference(last_, k, keyLen_);
        if (diff == keyLen_ ? lastRec_ >= r : last_[diff] > k[diff]) return false;
    }
    if (!leaf_.add(k, r, diff, t)) {
        const std::uint32_t nextOff = file_.allocate();
        writeLeaf(0, nextOff);
        leafAny_ = true;
        addInterior(1, last_, lastRec_, leafOffset_);
        leafLeft_ = leafOffset_;
        leafOffset_ = nextOff;
        leaf_.reset();
        if (!leaf_.add(k, r, diff, t)) corrupt("node does not fit");
    }
    std::memcpy(last_, k, static_cast<std::size_t>(keyLen_));
    lastRec_ = r;
    havePrev_ = true;
    return true;
}

void CdxTreeWriter::leafPlaced(const std::uint8_t* k, std::uint32_t r, bool more) {
    std::memcpy(last_, k, static_cast<std::size_t>(keyLen_));
    lastRec_ = r;
    havePrev_ = true;
    if (!more) return;
    const std::uint32_t nextOff = take(leaves_++);
    leafAny_ = true;
    addInterior(1, last_, lastRec_, leafOffset_);
    leafLeft_ = leafOffset_;
    leafOffset_ = nextOff;
}

std::uint32_t CdxTreeWriter::finish(bool placedOnly) {
    if (!leafAny_) {
        writeLeaf(CdxNode::kRoot, kNone);
        return leafOffset_;
    }
    if (!placedOnly) writeLeaf(0, kNone);
    addInterior(1, last_, lastRec_, leafOffset_);
    for (std::size_t lvl = 1; lvl < levels_.size(); ++lvl) {
        Level& b = levels_[lvl];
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
    return kNone;  // not reached: the top level always has a single node
}

std::uint32_t CdxTreeWriter::take(std::uint32_t item) {
    const std::uint32_t off = file_.allocateUnwritten();
    placed_.push_back({off, item});
    return off;
}

std::uint32_t CdxTreeWriter::takeInterior(Level& b) {
    if (!placing_) return file_.allocate();
    b.image = static_cast<std::uint32_t>(interior_.size() / kPage);
    interior_.resize(interior_.size() + kPage);
    return take(kInterior | b.image);
}

void CdxTreeWriter::writeLeaf(std::uint16_t root, std::uint32_t right) {
    file_.putPage(leafOffset_, leaf_.finish(CdxNode::kLeaf | root, leafLeft_, right));
}

void CdxTreeWriter::addInterior(std::size_t lvl, const std::uint8_t* k, std::uint32_t r,
                                std::uint32_t child) {
    if (levels_.size() <= lvl) {
        levels_.resize(lvl + 1);
        const std::uint32_t off = takeInterior(levels_[lvl]);
        reset(levels_[lvl], off, kNone);
    }
    Level* b = &levels_[lvl];
    if (static_cast<int>(b->cur.size()) >= CdxInterior::capacity(keyLen_)) {
        Level next;
        const std::uint32_t nextOff = takeInterior(next);
        b = &levels_[lvl];
        b->cur.right = nextOff;
        write(*b);
        std::uint8_t last[CdxKey::kMaxLen];
        std::memcpy(last, b->cur.key(b->cur.size() - 1), static_cast<std::size_t>(keyLen_));
        const std::uint32_t lastRec = b->cur.recnos.back(), written = b->cur.offset;
        b->any = true;
        b->image = next.image;
        reset(*b, nextOff, written);
        addInterior(lvl + 1, last, lastRec, written);
        b = &levels_[lvl];
    }
    b->cur.insert(b->cur.size(), k, r, child);
}

void CdxTreeWriter::reset(Level& b, std::uint32_t offset, std::uint32_t left) {
    b.cur.offset = offset;
    b.cur.keyLen = keyLen_;
    b.cur.attr = 0;
    b.cur.left = left;
    b.cur.right = kNone;
    b.cur.keys.clear();
    b.cur.recnos.clear();
    b.cur.children.clear();
}

void CdxTreeWriter::write(const Level& b) {
    const bool fits =
        placing_ ? CdxInterior::encode(b.cur, interiorPage(b.image)) : file_.putNode(b.cur, pad_, false);
    if (!fits) corrupt("node does not fit");
}

void CdxTreeWriter::corrupt(const char* what) const {
    cdxCorrupt(file_.path(), what);
}

}  // namespace xpp
