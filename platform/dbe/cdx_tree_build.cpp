#include "platform/dbe/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_set>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_leaf_packer.h"
#include "platform/dbe/side_by_side.h"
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

    // Leaves packed elsewhere: the leaf at leafOffset() ends with (k, r), and (with `more`) the next one is
    // placed, taking pages in the order add() takes them.
    std::uint32_t leafOffset() const { return leafOffset_; }
    void leafPlaced(const std::uint8_t* k, std::uint32_t r, bool more) {
        std::memcpy(last_, k, static_cast<std::size_t>(keyLen_));
        lastRec_ = r;
        havePrev_ = true;
        if (!more) return;
        const std::uint32_t nextOff = file_.allocate();
        leafAny_ = true;
        addInterior(1, last_, lastRec_, leafOffset_);
        leafLeft_ = leafOffset_;
        leafOffset_ = nextOff;
    }

    // Writes the last node of every level (with `placedOnly`, of the interior levels); returns the root's
    // offset.
    std::uint32_t finish(bool placedOnly = false) {
        if (!leafAny_) {
            writeLeaf(CdxNode::kRoot, kNone);
            return leafOffset_;
        }
        if (!placedOnly) writeLeaf(0, kNone);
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

void CdxTree::buildFrom(const EntryAt& at, std::uint64_t count) {
    // Below this many entries threads cost more than they save.
    constexpr std::uint64_t kLeastForThreads = 65536;
    const int workers = count >= kLeastForThreads ? buildWorkers(count) : 1;
    if (workers <= 1) {
        std::uint64_t i = 0;
        std::string scratch;
        build([&](const std::uint8_t*& key, std::uint32_t& recno) {
            if (i >= count) return false;
            at(i++, key, recno, scratch);
            return true;
        });
        return;
    }
    const auto keyBytes = static_cast<std::size_t>(keyLen_);
    // The end of the leaf that starts at entry `from`: a leaf holds what fits from its first entry on,
    // whatever came before it. An entry that is not after the one looked at before sets `disorder`.
    class Bounds {
      public:
        Bounds(CdxTree& tree, const EntryAt& at, std::uint64_t count)
            : tree_(tree), at_(at), count_(count), packer_(tree.keyLen_) {}
        bool disorder = false;
        std::uint64_t leafEnd(std::uint64_t from) {
            const int len = tree_.keyLen_;
            packer_.reset();
            std::uint64_t i = from;
            for (; i < count_; ++i) {
                const std::uint8_t* k = nullptr;
                std::uint32_t r = 0;
                at_(i, k, r, scratch_);
                const int t = CdxLeaf::trailing(k, len, tree_.pad_);
                int diff = len;
                if (havePrev_) {
                    diff = CdxLeafPacker::firstDifference(prev_, k, len);
                    if (diff == len ? prevRec_ >= r : prev_[diff] > k[diff]) disorder = true;
                }
                // The difference counts only within the leaf: the packer ignores it for the first entry.
                if (!packer_.add(k, r, diff, t)) break;
                std::memcpy(prev_, k, static_cast<std::size_t>(len));
                prevRec_ = r;
                havePrev_ = true;
            }
            if (i == from && from < count_) tree_.corrupt("node does not fit");
            return i;
        }

      private:
        CdxTree& tree_;
        const EntryAt& at_;
        std::uint64_t count_;
        CdxLeafPacker packer_;
        std::string scratch_;
        std::uint8_t prev_[CdxKey::kMaxLen];
        std::uint32_t prevRec_ = 0;
        bool havePrev_ = false;
    };
    // Each thread follows the leaves from the start of its stretch as if a leaf began there, a little past
    // its end; where its leaves meet those that start at entry 0, the two agree from there on.
    const auto parts = static_cast<std::size_t>(workers);
    std::vector<std::uint64_t> stretch(parts + 1);
    for (std::size_t p = 0; p <= parts; ++p) stretch[p] = count * p / parts;
    std::vector<std::vector<std::uint64_t>> starts(parts);
    std::vector<unsigned char> disorder(parts, 0);
    std::vector<std::function<void()>> jobs;
    for (std::size_t p = 0; p < parts; ++p)
        jobs.push_back([&, p] {
            Bounds b(*this, at, count);
            for (std::uint64_t i = stretch[p]; i < stretch[p + 1];) {
                starts[p].push_back(i);
                i = b.leafEnd(i);
            }
            disorder[p] = b.disorder;
        });
    runSideBySide(jobs);
    // Where two stretches meet, the entries must be in order too.
    {
        std::string s1, s2;
        for (std::size_t p = 1; p < parts; ++p) {
            const std::uint8_t *a = nullptr, *b = nullptr;
            std::uint32_t ra = 0, rb = 0;
            at(stretch[p] - 1, a, ra, s1);
            at(stretch[p], b, rb, s2);
            const int c = std::memcmp(a, b, keyBytes);
            if (c > 0 || (c == 0 && ra >= rb)) disorder[p] = 1;
        }
    }
    for (unsigned char d : disorder)
        if (d) cdxError(XPP_ERR_CORRUPT, file_.path(), "Index build: entries out of order");
    // The leaves as one thread finds them: each stretch's own once they meet, else followed here.
    std::vector<std::uint64_t> leaves = std::move(starts[0]);
    {
        Bounds b(*this, at, count);
        std::uint64_t next = leaves.empty() ? 0 : b.leafEnd(leaves.back());
        for (std::size_t p = 1; p < parts; ++p) {
            const std::vector<std::uint64_t>& own = starts[p];
            while (next < stretch[p + 1]) {
                const auto meet = std::lower_bound(own.begin(), own.end(), next);
                if (meet != own.end() && *meet == next) {
                    leaves.insert(leaves.end(), meet, own.end());
                    next = b.leafEnd(own.back());
                    break;
                }
                leaves.push_back(next);
                next = b.leafEnd(next);
            }
        }
    }
    if (leaves.size() < 2) {
        // One leaf is the root: written as one thread writes it.
        std::uint64_t i = 0;
        std::string scratch;
        build([&](const std::uint8_t*& key, std::uint32_t& recno) {
            if (i >= count) return false;
            at(i++, key, recno, scratch);
            return true;
        });
        return;
    }

    // The pages of the leaves and the interior nodes, taken in the order one thread takes them; the interior
    // nodes are written here.
    const std::uint32_t oldRoot = root();
    std::vector<std::uint32_t> offsets(leaves.size());
    std::uint32_t newRoot = kNone;
    {
        CdxFile::Batch batch(file_);
        const std::function<void(const std::string&)> fail = [this](const std::string& what) {
            corrupt(what);
        };
        TreeWriter writer(file_, keyLen_, pad_, fail);
        writer.start();
        std::string scratch;
        for (std::size_t j = 0; j < leaves.size(); ++j) {
            const std::uint64_t end = j + 1 < leaves.size() ? leaves[j + 1] : count;
            const std::uint8_t* k = nullptr;
            std::uint32_t r = 0;
            at(end - 1, k, r, scratch);
            offsets[j] = writer.leafOffset();
            writer.leafPlaced(k, r, j + 1 < leaves.size());
        }
        newRoot = writer.finish(true);
        batch.flush();  // the leaves' pages, still empty, are written before the leaves themselves
    }
    // The leaves, side by side: each thread packs a stretch of them and writes runs of adjacent pages.
    jobs.clear();
    for (std::size_t p = 0; p < parts; ++p)
        jobs.push_back([&, p] {
            constexpr std::size_t kRunPages = 256;
            constexpr std::size_t kPage = CdxNode::kPageSize;
            CdxLeafPacker packer(keyLen_);
            std::string scratch;
            std::vector<std::uint8_t> run;
            std::uint32_t runStart = 0;
            auto flush = [&] {
                if (!run.empty()) file_.writeAllocated(runStart, run.data(), run.size() / kPage);
                run.clear();
            };
            std::uint8_t prev[CdxKey::kMaxLen];
            const std::size_t from = leaves.size() * p / parts, to = leaves.size() * (p + 1) / parts;
            for (std::size_t j = from; j < to; ++j) {
                const std::uint64_t end = j + 1 < leaves.size() ? leaves[j + 1] : count;
                packer.reset();
                for (std::uint64_t i = leaves[j]; i < end; ++i) {
                    const std::uint8_t* k = nullptr;
                    std::uint32_t r = 0;
                    at(i, k, r, scratch);
                    const int t = CdxLeaf::trailing(k, keyLen_, pad_);
                    const int diff =
                        i > leaves[j] ? CdxLeafPacker::firstDifference(prev, k, keyLen_) : keyLen_;
                    if (!packer.add(k, r, diff, t)) corrupt("node does not fit");
                    std::memcpy(prev, k, keyBytes);
                }
                const std::uint8_t* page = packer.finish(CdxNode::kLeaf, j > 0 ? offsets[j - 1] : kNone,
                                                         j + 1 < leaves.size() ? offsets[j + 1] : kNone);
                if (!run.empty() && (offsets[j] != runStart + run.size() || run.size() >= kRunPages * kPage))
                    flush();
                if (run.empty()) runStart = offsets[j];
                run.insert(run.end(), page, page + kPage);
            }
            flush();
        });
    runSideBySide(jobs);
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
