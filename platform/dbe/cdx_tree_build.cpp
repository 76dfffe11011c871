#include "platform/dbe/cdx_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_interior.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_leaf_packer.h"
#include "platform/dbe/cdx_page_runs.h"
#include "platform/dbe/side_by_side.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::uint32_t kNone = CdxNode::kNone;
constexpr std::size_t kPage = CdxNode::kPageSize;

// The leaf pages one thread packed, in the order it found them, without their links; at most `limit`. They
// lie in blocks of 1 MB from the heap, which stay where they are as more come: the program-wide pool of large
// buffers is left to the buffers of the sort, which later builds reuse.
class KeptLeaves {
  public:
    explicit KeptLeaves(std::size_t limit) : limit_(limit) {}
    bool hasRoom() const { return count_ < limit_; }
    // REQUIRES: hasRoom().
    void keep(const std::uint8_t* page) {
        if (count_ % kBlockPages == 0)
            blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock));
        std::memcpy(this->page(count_), page, kPage);
        ++count_;
    }
    std::size_t size() const { return count_; }
    std::uint8_t* page(std::size_t i) { return blocks_[i / kBlockPages].get() + i % kBlockPages * kPage; }

  private:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;
    static constexpr std::size_t kBlockPages = kBlock / kPage;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t count_ = 0;
    std::size_t limit_;
};

struct LevelBuilder {
    CdxNode cur;
    bool any = false;         // a node of this level was already written
    std::uint32_t image = 0;  // placing: where the page of `cur` goes among the interior pages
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

    // Starts the first leaf at a newly allocated page. With `placeOnly` the writer writes nothing: leaves are
    // only placed (leafPlaced), interior nodes are encoded into interiorPage(), and every page it takes is
    // listed in placed() for the caller to write; pages at the end of the file are not written meanwhile.
    void start(bool placeOnly = false) {
        placing_ = placeOnly;
        leafOffset_ = placeOnly ? take(leaves_++) : file_.allocate();
    }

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

    // Leaves packed and written elsewhere: the leaf at leafOffset() ends with (k, r), and (with `more`) the
    // next one is placed, taking pages in the order add() takes them (see start()).
    std::uint32_t leafOffset() const { return leafOffset_; }
    void leafPlaced(const std::uint8_t* k, std::uint32_t r, bool more) {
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

    // Placing: the pages taken, in the order taken; `item` is a leaf's number or kInterior plus the number
    // of an interior node's page (interiorPage()).
    static constexpr std::uint32_t kInterior = 0x80000000u;
    struct Placed {
        std::uint32_t offset;
        std::uint32_t item;
    };
    const std::vector<Placed>& placed() const { return placed_; }
    std::uint8_t* interiorPage(std::uint32_t image) { return interior_.data() + std::size_t(image) * kPage; }

  private:
    std::uint32_t take(std::uint32_t item) {
        const std::uint32_t off = file_.allocateUnwritten();
        placed_.push_back({off, item});
        return off;
    }
    // A page for an interior node of `b`.
    std::uint32_t takeInterior(LevelBuilder& b) {
        if (!placing_) return file_.allocate();
        b.image = static_cast<std::uint32_t>(interior_.size() / kPage);
        interior_.resize(interior_.size() + kPage);
        return take(kInterior | b.image);
    }

    void writeLeaf(std::uint16_t root, std::uint32_t right) {
        file_.putPage(leafOffset_, leaf_.finish(CdxNode::kLeaf | root, leafLeft_, right));
    }

    void addInterior(std::size_t lvl, const std::uint8_t* k, std::uint32_t r, std::uint32_t child) {
        if (levels_.size() <= lvl) {
            levels_.resize(lvl + 1);
            const std::uint32_t off = takeInterior(levels_[lvl]);
            reset(levels_[lvl], off, kNone);
        }
        LevelBuilder* b = &levels_[lvl];
        if (static_cast<int>(b->cur.size()) >= CdxInterior::capacity(keyLen_)) {
            LevelBuilder next;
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
        const bool fits =
            placing_ ? CdxInterior::encode(b.cur, interiorPage(b.image)) : file_.putNode(b.cur, pad_, false);
        if (!fits) corrupt_("node does not fit");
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
    bool placing_ = false;
    std::uint32_t leaves_ = 0;            // placing: leaves placed so far
    std::vector<Placed> placed_;          // placing: the pages taken
    std::vector<std::uint8_t> interior_;  // placing: the interior nodes' pages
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

void CdxTree::buildFrom(const EntryAt& at, std::uint64_t count, std::size_t keptBytes) {
    auto inOrder = [&] {
        std::uint64_t i = 0;
        std::string scratch;
        build([&](const std::uint8_t*& key, std::uint32_t& recno) {
            if (i >= count) return false;
            at(i++, key, recno, scratch);
            return true;
        });
    };
    // Below this many entries threads cost more than they save.
    constexpr std::uint64_t kLeastForThreads = 65536;
    const int workers = count >= kLeastForThreads ? buildWorkers(count) : 1;
    if (workers <= 1) return inOrder();
    const auto keyBytes = static_cast<std::size_t>(keyLen_);
    // The end of the leaf that starts at entry `from`: a leaf holds what fits from its first entry on,
    // whatever came before it. Its page, without its links, goes to `keep` while it has room. An entry that
    // is not after the one looked at before sets `disorder`.
    class Bounds {
      public:
        Bounds(CdxTree& tree, const EntryAt& at, std::uint64_t count)
            : tree_(tree), at_(at), count_(count), packer_(tree.keyLen_) {}
        bool disorder = false;
        std::uint64_t leafEnd(std::uint64_t from, KeptLeaves& keep) {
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
            if (keep.hasRoom()) keep.keep(packer_.finish(CdxNode::kLeaf, kNone, kNone));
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
    // its end, and keeps their pages; where its leaves meet those that start at entry 0, the two agree from
    // there on.
    const auto parts = static_cast<std::size_t>(workers);
    std::vector<std::uint64_t> stretch(parts + 1);
    for (std::size_t p = 0; p <= parts; ++p) stretch[p] = count * p / parts;
    std::vector<std::vector<std::uint64_t>> starts(parts);
    std::vector<std::uint64_t> ends(parts);           // where the last leaf of each stretch ends
    std::vector<KeptLeaves> kept;                     // each stretch's, then the calling thread's
    const std::size_t keptPages = keptBytes / kPage;  // over all threads
    for (std::size_t p = 0; p < parts; ++p) kept.emplace_back(keptPages / parts);
    std::vector<unsigned char> disorder(parts, 0);
    std::vector<std::function<void()>> jobs;
    for (std::size_t p = 0; p < parts; ++p)
        jobs.push_back([&, p] {
            Bounds b(*this, at, count);
            std::uint64_t i = stretch[p];
            while (i < stretch[p + 1]) {
                starts[p].push_back(i);
                i = b.leafEnd(i, kept[p]);
            }
            ends[p] = i;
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
    // From the end of each stretch's leaves, the leaves are followed on into the next stretch until they meet
    // that stretch's own, for every stretch at once. Where the stretch before ends on a true leaf (its own
    // leaves met the true ones), these are the true leaves.
    struct Bridge {
        std::vector<std::uint64_t> starts;
        std::uint64_t end = 0;  // where its last leaf ends
        std::size_t meet = 0;   // with `met`: the next stretch's own leaf it meets
        bool met = false;
    };
    std::vector<Bridge> bridges(parts);  // [p]: from ends[p - 1] into stretch p; [0] is unused
    std::size_t used = 0;
    for (const KeptLeaves& k : kept) used += k.size();
    for (std::size_t p = 1; p < parts; ++p)
        kept.emplace_back((keptPages - used) / parts);  // kept[parts + p - 1]
    jobs.clear();
    for (std::size_t p = 1; p < parts; ++p)
        jobs.push_back([&, p] {
            Bounds b(*this, at, count);
            Bridge& bridge = bridges[p];
            const std::vector<std::uint64_t>& own = starts[p];
            std::uint64_t next = ends[p - 1];
            while (next < stretch[p + 1]) {
                const auto meet = std::lower_bound(own.begin(), own.end(), next);
                if (meet != own.end() && *meet == next) {
                    bridge.met = true;
                    bridge.meet = static_cast<std::size_t>(meet - own.begin());
                    break;
                }
                bridge.starts.push_back(next);
                next = b.leafEnd(next, kept[parts + p - 1]);
            }
            bridge.end = next;
        });
    runSideBySide(jobs);
    // The leaves as one thread finds them: each stretch's own once they meet, the bridges' before, else
    // (where a bridge did not start on a true leaf) followed and kept here; a stretch's own leaves before
    // the meeting point are left unused. Each leaf's page is known by its keeper and place there (kNotKept:
    // none).
    constexpr std::uint32_t kNotKept = ~std::uint32_t(0);
    std::vector<std::uint64_t> leaves;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keptAt;
    auto take = [&](std::uint64_t start, std::size_t keeper, std::size_t k) {
        leaves.push_back(start);
        keptAt.emplace_back(k < kept[keeper].size() ? static_cast<std::uint32_t>(keeper) : kNotKept,
                            static_cast<std::uint32_t>(k));
    };
    {
        used = 0;
        for (const KeptLeaves& k : kept) used += k.size();
        kept.emplace_back(keptPages - std::min(used, keptPages));
        const std::size_t mine = kept.size() - 1;
        for (std::size_t k = 0; k < starts[0].size(); ++k) take(starts[0][k], 0, k);
        Bounds b(*this, at, count);
        std::uint64_t next = ends[0];
        for (std::size_t p = 1; p < parts; ++p) {
            const std::vector<std::uint64_t>& own = starts[p];
            std::size_t meet = own.size();
            if (next == ends[p - 1]) {
                const Bridge& bridge = bridges[p];
                for (std::size_t k = 0; k < bridge.starts.size(); ++k)
                    take(bridge.starts[k], parts + p - 1, k);
                next = bridge.end;
                if (bridge.met) meet = bridge.meet;
            } else {
                while (next < stretch[p + 1]) {
                    const auto found = std::lower_bound(own.begin(), own.end(), next);
                    if (found != own.end() && *found == next) {
                        meet = static_cast<std::size_t>(found - own.begin());
                        break;
                    }
                    const std::size_t k = kept[mine].size();
                    const std::uint64_t start = next;
                    next = b.leafEnd(next, kept[mine]);
                    take(start, mine, k);
                }
            }
            if (meet < own.size()) {
                for (std::size_t k = meet; k < own.size(); ++k) take(own[k], p, k);
                next = ends[p];
            }
        }
    }
    starts.clear();
    if (leaves.size() < 2) return inOrder();  // one leaf is the root: written as one thread writes it

    // The pages of the leaves and the interior nodes, taken in the order one thread takes them; the interior
    // nodes are made here. Nothing is written yet: pages at the end of the file are written once, with
    // their content, and the header leads to the new tree only once every page is written.
    const std::uint32_t oldRoot = root();
    const std::function<void(const std::string&)> fail = [this](const std::string& what) { corrupt(what); };
    TreeWriter writer(file_, keyLen_, pad_, fail);
    std::vector<std::uint32_t> offsets(leaves.size());
    {
        // Pages an enclosing batch still holds go out first: the pages below are written past it.
        CdxFile::Batch batch(file_);
        batch.flush();
        writer.start(true);
        std::string scratch;
        for (std::size_t j = 0; j < leaves.size(); ++j) {
            const std::uint64_t end = j + 1 < leaves.size() ? leaves[j + 1] : count;
            const std::uint8_t* k = nullptr;
            std::uint32_t r = 0;
            at(end - 1, k, r, scratch);
            offsets[j] = writer.leafOffset();
            writer.leafPlaced(k, r, j + 1 < leaves.size());
        }
    }
    const std::uint32_t newRoot = writer.finish(true);
    // Every page, side by side: each thread takes a share of the pages in the order they were taken (so in
    // file order where the file grew), links the leaves (packing those without a kept page) and writes runs
    // of adjacent pages.
    std::vector<std::uint8_t*> pages(leaves.size(), nullptr);
    for (std::size_t j = 0; j < leaves.size(); ++j)
        if (keptAt[j].first != kNotKept) pages[j] = kept[keptAt[j].first].page(keptAt[j].second);
    keptAt.clear();
    const auto& placed = writer.placed();
    jobs.clear();
    for (std::size_t p = 0; p < parts; ++p)
        jobs.push_back([&, p] {
            constexpr std::size_t kRunPages = 256;
            std::vector<std::uint8_t> packed;  // leaves packed here, at their places in the run
            const std::uint8_t* run[kRunPages];
            std::size_t runLength = 0;
            std::uint32_t runStart = 0;
            auto flush = [&] {
                if (runLength > 0) file_.writeAllocated(runStart, run, runLength);
                runLength = 0;
            };
            std::optional<CdxLeafPacker> packer;
            std::string scratch;
            std::uint8_t prev[CdxKey::kMaxLen];
            const std::size_t from = placed.size() * p / parts, to = placed.size() * (p + 1) / parts;
            for (std::size_t n = from; n < to; ++n) {
                const std::uint32_t offset = placed[n].offset;
                if (runLength > 0 && (offset != runStart + runLength * kPage || runLength == kRunPages))
                    flush();
                if (runLength == 0) runStart = offset;
                if (placed[n].item & TreeWriter::kInterior) {
                    run[runLength++] = writer.interiorPage(placed[n].item & ~TreeWriter::kInterior);
                    continue;
                }
                const std::size_t j = placed[n].item;
                const std::uint32_t left = j > 0 ? offsets[j - 1] : kNone;
                const std::uint32_t right = j + 1 < leaves.size() ? offsets[j + 1] : kNone;
                std::uint8_t* page = pages[j];
                if (page) {
                    put32(page + 4, left);
                    put32(page + 8, right);
                } else {
                    if (!packer) packer.emplace(keyLen_);
                    if (packed.empty()) packed.resize(kRunPages * kPage);
                    const std::uint64_t end = j + 1 < leaves.size() ? leaves[j + 1] : count;
                    packer->reset();
                    for (std::uint64_t i = leaves[j]; i < end; ++i) {
                        const std::uint8_t* k = nullptr;
                        std::uint32_t r = 0;
                        at(i, k, r, scratch);
                        const int t = CdxLeaf::trailing(k, keyLen_, pad_);
                        const int diff =
                            i > leaves[j] ? CdxLeafPacker::firstDifference(prev, k, keyLen_) : keyLen_;
                        if (!packer->add(k, r, diff, t)) corrupt("node does not fit");
                        std::memcpy(prev, k, keyBytes);
                    }
                    page = packed.data() + runLength * kPage;
                    std::memcpy(page, packer->finish(CdxNode::kLeaf, left, right), kPage);
                }
                run[runLength++] = page;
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
    std::vector<std::uint32_t> level{rootOff}, all;
    std::unordered_set<std::uint32_t> seen;
    const std::size_t limit = maxPages();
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
        readPagesInRuns(file_, level, [&](std::uint32_t off, const std::uint8_t* page) {
            const std::uint16_t attr = le16(page);
            if (attr > 3 || (!(attr & CdxNode::kLeaf) && !CdxInterior::decode(page, keyLen_, interior)))
                corrupt("node at offset " + std::to_string(off) + " is not valid");
            if (!(attr & CdxNode::kLeaf))
                below.insert(below.end(), interior.children.begin(), interior.children.end());
        });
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
