#include "platform/dbe/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_leaf_packer.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::uint32_t kNone = CdxNode::kNone;

struct LevelBuilder {
    CdxNode cur;
    bool any = false;  // a node of this level was already written
};

// Fills the levels of a new tree bottom-up, every node as full as it goes, and writes each node when the
// next one starts. Leaves are packed straight into their pages; the few interior nodes go through CdxNode.
// No node is kept in the file's node cache: a build writes far more nodes than the cache holds, and growing
// the cache's page index to the whole new tree costs more than reading the nodes that are used again.
class TreeWriter {
  public:
    TreeWriter(CdxFile& file, int keyLen, std::uint8_t pad,
               const std::function<void(const std::string&)>& corrupt)
        : file_(file), keyLen_(keyLen), pad_(pad), corrupt_(corrupt), leaf_(keyLen) {}

    // Starts the first leaf at a newly allocated page.
    void start() { leafOffset_ = file_.allocate(); }

    // Adds the next leaf entry; false (nothing added) when it does not come after the entry added before.
    bool add(const std::uint8_t* k, std::uint32_t r) {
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
            if (!leaf_.add(k, r, diff, t)) corrupt_("node does not fit");
        }
        std::memcpy(last_, k, static_cast<std::size_t>(keyLen_));
        lastRec_ = r;
        havePrev_ = true;
        return true;
    }

    // Writes the last node of every level; returns the root's offset.
    std::uint32_t finish() {
        if (!leafAny_) {
            writeLeaf(CdxNode::kRoot, kNone);
            return leafOffset_;
        }
        writeLeaf(0, kNone);
        addInterior(1, last_, lastRec_, leafOffset_);
        for (std::size_t lvl = 1; lvl < levels_.size(); ++lvl) {
            LevelBuilder& b = levels_[lvl];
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

  private:
    void writeLeaf(std::uint16_t root, std::uint32_t right) {
        file_.putPage(leafOffset_, leaf_.finish(CdxNode::kLeaf | root, leafLeft_, right));
    }

    void addInterior(std::size_t lvl, const std::uint8_t* k, std::uint32_t r, std::uint32_t child) {
        if (levels_.size() <= lvl) {
            levels_.resize(lvl + 1);
            reset(levels_[lvl], file_.allocate(), kNone);
        }
        LevelBuilder* b = &levels_[lvl];
        if (static_cast<int>(b->cur.size()) >= CdxInterior::capacity(keyLen_)) {
            const std::uint32_t nextOff = file_.allocate();
            b = &levels_[lvl];
            b->cur.right = nextOff;
            write(*b);
            std::uint8_t last[CdxKey::kMaxLen];
            std::memcpy(last, b->cur.key(b->cur.size() - 1), static_cast<std::size_t>(keyLen_));
            const std::uint32_t lastRec = b->cur.recnos.back(), written = b->cur.offset;
            b->any = true;
            reset(*b, nextOff, written);
            addInterior(lvl + 1, last, lastRec, written);
            b = &levels_[lvl];
        }
        b->cur.insert(b->cur.size(), k, r, child);
    }

    void reset(LevelBuilder& b, std::uint32_t offset, std::uint32_t left) {
        b.cur.offset = offset;
        b.cur.keyLen = keyLen_;
        b.cur.attr = 0;
        b.cur.left = left;
        b.cur.right = kNone;
        b.cur.keys.clear();
        b.cur.recnos.clear();
        b.cur.children.clear();
    }
    void write(const LevelBuilder& b) {
        if (!file_.putNode(b.cur, pad_, false)) corrupt_("node does not fit");
    }

    CdxFile& file_;
    int keyLen_;
    std::uint8_t pad_;
    const std::function<void(const std::string&)>& corrupt_;
    CdxLeafPacker leaf_;
    std::uint32_t leafOffset_ = kNone;
    std::uint32_t leafLeft_ = kNone;
    bool leafAny_ = false;                // a leaf was already written
    std::uint8_t last_[CdxKey::kMaxLen];  // the entry added last
    std::uint32_t lastRec_ = 0;
    bool havePrev_ = false;
    std::vector<LevelBuilder> levels_;  // interior levels by height; [0] is unused
};

}  // namespace

void CdxTree::build(const Source& src) {
    const std::uint32_t oldRoot = root();
    CdxFile::Batch batch(file_);
    const std::function<void(const std::string&)> fail = [this](const std::string& what) { corrupt(what); };
    TreeWriter writer(file_, keyLen_, pad_, fail);
    const std::uint8_t* k = nullptr;
    std::uint32_t r = 0;
    writer.start();
    while (src(k, r))
        if (!writer.add(k, r)) cdxError(XPP_ERR_CORRUPT, file_.path(), "Index build: entries out of order");
    const std::uint32_t newRoot = writer.finish();
    batch.flush();  // the new nodes are in the file before the header points to them
    setRoot(newRoot);
    freeNodes(oldRoot);
    file_.commit();
}

void CdxTree::freeNodes(std::uint32_t rootOff) {
    // Level by level, each level's pages read in runs of nearby pages: only interior nodes are decoded.
    constexpr std::size_t kPage = CdxNode::kPageSize;
    constexpr std::size_t kRunPages = 256;
    constexpr std::size_t kGapPages = 4;
    std::vector<std::uint32_t> level{rootOff}, all;
    std::unordered_set<std::uint32_t> seen;
    const std::size_t limit = maxPages();
    std::vector<std::uint8_t> run;
    CdxNode interior;
    CdxFile::Batch batch(file_);
    while (!level.empty()) {
        for (const std::uint32_t off : level) {
            if (!seen.insert(off).second) corrupt("node reachable twice");
            if (seen.size() > limit) corrupt("too many nodes");
            if (off % kPage != 0 || off < CdxTagHeader::kSize || std::uint64_t(off) + kPage > file_.size())
                corrupt("node reference out of range");
        }
        std::sort(level.begin(), level.end());
        std::vector<std::uint32_t> below;
        for (std::size_t i = 0; i < level.size();) {
            // A run reaches over short gaps (pages of other levels between): one larger read costs less
            // than several system calls.
            std::size_t end = i + 1;
            while (end < level.size() && level[end] - level[end - 1] <= kGapPages * kPage &&
                   level[end] - level[i] < (kRunPages - 1) * kPage)
                ++end;
            run.resize(level[end - 1] - level[i] + kPage);
            file_.read(level[i], run.data(), run.size());
            for (std::size_t j = i; j < end; ++j) {
                const std::uint8_t* page = run.data() + (level[j] - level[i]);
                const std::uint16_t attr = le16(page);
                if (attr > 3 || (!(attr & CdxNode::kLeaf) && !CdxInterior::decode(page, keyLen_, interior)))
                    corrupt("node at offset " + std::to_string(level[j]) + " is not valid");
                if (!(attr & CdxNode::kLeaf))
                    below.insert(below.end(), interior.children.begin(), interior.children.end());
            }
            i = end;
        }
        all.insert(all.end(), level.begin(), level.end());
        level.swap(below);
    }
    // Listed level by level, each level in file order: the free list hands the pages out in that order.
    file_.releaseAll(all);
    batch.flush();
}

void CdxTree::clear() {
    build([](const std::uint8_t*&, std::uint32_t&) { return false; });
}

void CdxTree::freeTree() {
    freeNodes(root());
    file_.commit();
}

void CdxTree::destroy() {
    freeNodes(root());
    file_.release(headerOffset_);
    file_.release(headerOffset_ + CdxNode::kPageSize);
    file_.commit();
}

}  // namespace xpp
