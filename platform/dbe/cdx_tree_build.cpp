#include "platform/dbe/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/key_bytes.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::uint32_t kNone = CdxNode::kNone;

// Compares entry (k, r) with the target (key over `len` bytes, recno).
int compare(const std::uint8_t* k, std::uint32_t r, const std::uint8_t* key, int len, std::uint32_t recno) {
    const int c = compareKeyBytes(k, key, static_cast<std::size_t>(len));
    if (c != 0) return c;
    return r < recno ? -1 : (r > recno ? 1 : 0);
}

}  // namespace

namespace {

struct LevelBuilder {
    CdxNode cur;
    bool any = false;  // a node of this level was already written
    int stored = 0;    // leaf: key bytes stored so far
    int prevTrail = 0;
    std::uint32_t maxRec = 0;
};

// Fills the levels of a new tree bottom-up, every node as full as it goes, and writes each node when the
// next one starts.
class TreeWriter {
  public:
    TreeWriter(CdxFile& file, int keyLen, std::uint8_t pad,
               const std::function<void(const std::string&)>& corrupt)
        : file_(file), keyLen_(keyLen), pad_(pad), corrupt_(corrupt) {}

    // Starts the node of level `lvl` at a newly allocated page.
    void start(std::size_t lvl) {
        if (levels_.size() <= lvl) levels_.resize(lvl + 1);
        reset(levels_[lvl], lvl, file_.allocate(), CdxNode::kNone);
    }

    void add(std::size_t lvl, const std::uint8_t* k, std::uint32_t r, std::uint32_t child) {
        if (levels_.size() <= lvl) start(lvl);
        LevelBuilder* b = &levels_[lvl];
        bool full;
        int t = 0, d = 0;
        if (lvl == 0) {
            t = CdxLeaf::trailing(k, keyLen_, pad_);
            const std::size_t n = b->cur.size();
            d = n == 0 ? 0 : CdxLeaf::shared(b->cur.key(n - 1), k, keyLen_, b->prevTrail, t);
            const auto w = CdxLeaf::widthsFor(keyLen_, std::max(b->maxRec, r));
            full = static_cast<int>(n + 1) * w.bytes + b->stored + (keyLen_ - d - t) > CdxLeaf::kSpace;
        } else {
            full = static_cast<int>(b->cur.size()) >= CdxInterior::capacity(keyLen_);
        }
        if (full) {
            const std::uint32_t nextOff = file_.allocate();
            b = &levels_[lvl];
            b->cur.right = nextOff;
            write(*b, lvl);
            std::uint8_t last[256];  // tag headers allow keys of at most 240 bytes
            std::memcpy(last, b->cur.key(b->cur.size() - 1), static_cast<std::size_t>(keyLen_));
            const std::uint32_t lastRec = b->cur.recnos.back(), written = b->cur.offset;
            b->any = true;
            reset(*b, lvl, nextOff, written);
            add(lvl + 1, last, lastRec, written);
            b = &levels_[lvl];
            d = 0;
        }
        b->cur.insert(b->cur.size(), k, r, child);
        if (lvl == 0) {
            b->stored += keyLen_ - d - t;
            b->prevTrail = t;
            b->maxRec = std::max(b->maxRec, r);
        }
    }

    // Writes the last node of every level; returns the root's offset.
    std::uint32_t finish() {
        for (std::size_t lvl = 0; lvl < levels_.size(); ++lvl) {
            LevelBuilder& b = levels_[lvl];
            if (!b.any) {
                b.cur.attr |= CdxNode::kRoot;
                write(b, lvl);
                return b.cur.offset;
            }
            write(b, lvl);
            std::uint8_t last[256];  // tag headers allow keys of at most 240 bytes
            std::memcpy(last, b.cur.key(b.cur.size() - 1), static_cast<std::size_t>(keyLen_));
            add(lvl + 1, last, b.cur.recnos.back(), b.cur.offset);
        }
        return kNone;  // not reached: the top level always has a single node
    }

  private:
    void reset(LevelBuilder& b, std::size_t lvl, std::uint32_t offset, std::uint32_t left) {
        b.cur.offset = offset;
        b.cur.keyLen = keyLen_;
        b.cur.attr = lvl == 0 ? CdxNode::kLeaf : 0;
        b.cur.left = left;
        b.cur.right = kNone;
        b.cur.keys.clear();
        b.cur.recnos.clear();
        b.cur.children.clear();
        b.stored = 0;
        b.prevTrail = 0;
        b.maxRec = 0;
    }
    void write(const LevelBuilder& b, std::size_t lvl) {
        if (!file_.putNode(b.cur, pad_, lvl > 0)) corrupt_("node does not fit");
    }

    CdxFile& file_;
    int keyLen_;
    std::uint8_t pad_;
    const std::function<void(const std::string&)>& corrupt_;
    std::vector<LevelBuilder> levels_;
};

}  // namespace

void CdxTree::build(const Source& src) {
    const std::uint32_t oldRoot = root();
    CdxFile::Batch batch(file_);
    const std::function<void(const std::string&)> fail = [this](const std::string& what) { corrupt(what); };
    TreeWriter writer(file_, keyLen_, pad_, fail);
    const std::uint8_t* k = nullptr;
    std::uint32_t r = 0;
    std::vector<std::uint8_t> prevKey(static_cast<std::size_t>(keyLen_));
    std::uint32_t prevRec = 0;
    bool havePrev = false;
    writer.start(0);
    while (src(k, r)) {
        if (havePrev && compare(prevKey.data(), prevRec, k, keyLen_, r) >= 0)
            cdxError(XPP_ERR_CORRUPT, file_.path(), "Index build: entries out of order");
        std::memcpy(prevKey.data(), k, static_cast<std::size_t>(keyLen_));
        prevRec = r;
        havePrev = true;
        writer.add(0, k, r, 0);
    }
    const std::uint32_t newRoot = writer.finish();
    batch.flush();  // the new nodes are in the file before the header points to them
    setRoot(newRoot);
    freeNodes(oldRoot);
    batch.flush();
    file_.commit();
}

void CdxTree::freeNodes(std::uint32_t rootOff) {
    // Level by level, each level's pages read in runs of adjacent pages: only interior nodes are decoded.
    constexpr std::size_t kPage = CdxNode::kPageSize;
    constexpr std::size_t kRunPages = 256;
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
            std::size_t end = i + 1;
            while (end < level.size() && end - i < kRunPages && level[end] == level[end - 1] + kPage) ++end;
            run.resize((end - i) * kPage);
            file_.read(level[i], run.data(), run.size());
            for (std::size_t j = i; j < end; ++j) {
                const std::uint8_t* page = run.data() + (j - i) * kPage;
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
    // Released from the last to the first, so that the free list hands the pages out in file order.
    for (auto it = all.rbegin(); it != all.rend(); ++it) file_.release(*it);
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
