#include "platform/dbe/cdx_tree_parallel.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_error.h"
#include "platform/dbe/cdx_key.h"
#include "platform/dbe/cdx_leaf.h"
#include "platform/dbe/cdx_leaf_packer.h"
#include "platform/dbe/side_by_side.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr std::uint32_t kNone = CdxNode::kNone;
constexpr std::size_t kPage = CdxNode::kPageSize;

[[noreturn]] void outOfOrder(const CdxFile& file) {
    cdxError(XPP_ERR_CORRUPT, file.path(), "Index build: entries out of order");
}

}  // namespace

// The leaf pages one thread packed, in the order it found them, without their links; at most `limit`. They
// lie in blocks of 1 MB from the heap, which stay where they are as more come: the program-wide pool of large
// buffers is left to the buffers of the sort, which later builds reuse.
class CdxKeptLeaves {
  public:
    explicit CdxKeptLeaves(std::size_t limit) : limit_(limit) {}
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

namespace {

// Follows leaves on one thread: the end of the leaf that starts at entry `from`, whatever came before it. Its
// page, without its links, goes to `keep` while it has room. An entry that is not after the one looked at
// before sets `disorder`.
class LeafFollower {
  public:
    LeafFollower(const CdxFile& file, int keyLen, std::uint8_t pad, const CdxTree::EntryAt& at,
                 std::uint64_t count)
        : file_(file), keyLen_(keyLen), pad_(pad), at_(at), count_(count), packer_(keyLen) {}
    bool disorder = false;
    std::uint64_t leafEnd(std::uint64_t from, CdxKeptLeaves& keep) {
        const int len = keyLen_;
        packer_.reset();
        std::uint64_t i = from;
        for (; i < count_; ++i) {
            const std::uint8_t* k = nullptr;
            std::uint32_t r = 0;
            at_(i, k, r, scratch_);
            const int t = CdxLeaf::trailing(k, len, pad_);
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
        if (i == from && from < count_) cdxCorrupt(file_.path(), "node does not fit");
        if (keep.hasRoom()) keep.keep(packer_.finish(CdxNode::kLeaf, kNone, kNone));
        return i;
    }

  private:
    const CdxFile& file_;
    int keyLen_;
    std::uint8_t pad_;
    const CdxTree::EntryAt& at_;
    std::uint64_t count_;
    CdxLeafPacker packer_;
    std::string scratch_;
    std::uint8_t prev_[CdxKey::kMaxLen];
    std::uint32_t prevRec_ = 0;
    bool havePrev_ = false;
};

// The first of `own` (leaf starts in ascending order) that is `start`, or own.size().
std::size_t meeting(const std::vector<std::uint64_t>& own, std::uint64_t start) {
    const auto found = std::lower_bound(own.begin(), own.end(), start);
    return found != own.end() && *found == start ? static_cast<std::size_t>(found - own.begin()) : own.size();
}

}  // namespace

CdxParallelBuild::CdxParallelBuild(CdxFile& file, int keyLen, std::uint8_t pad, const CdxTree::EntryAt& at,
                                   std::uint64_t count, int workers, std::size_t keptBytes)
    : file_(file),
      keyLen_(keyLen),
      pad_(pad),
      at_(at),
      count_(count),
      parts_(static_cast<std::size_t>(workers)),
      keptPages_(keptBytes / kPage),
      stretch_(parts_ + 1),
      starts_(parts_),
      ends_(parts_),
      bridges_(parts_),
      planner_(file, keyLen, pad) {
    for (std::size_t p = 0; p <= parts_; ++p) stretch_[p] = count * p / parts_;
}

CdxParallelBuild::~CdxParallelBuild() = default;

void CdxParallelBuild::findLeaves() {
    // Each thread follows the leaves from the start of its stretch as if a leaf began there, a little past
    // its end, and keeps their pages; where its leaves meet those that start at entry 0, the two agree from
    // there on.
    for (std::size_t p = 0; p < parts_; ++p) kept_.emplace_back(keptPages_ / parts_);
    std::vector<unsigned char> disorder(parts_, 0);
    std::vector<std::function<void()>> jobs;
    for (std::size_t p = 0; p < parts_; ++p)
        jobs.push_back([&, p] {
            LeafFollower f(file_, keyLen_, pad_, at_, count_);
            std::uint64_t i = stretch_[p];
            while (i < stretch_[p + 1]) {
                starts_[p].push_back(i);
                i = f.leafEnd(i, kept_[p]);
            }
            ends_[p] = i;
            disorder[p] = f.disorder;
        });
    runSideBySide(jobs);
    // Where two stretches meet, the entries must be in order too.
    std::string s1, s2;
    for (std::size_t p = 1; p < parts_; ++p) {
        const std::uint8_t *a = nullptr, *b = nullptr;
        std::uint32_t ra = 0, rb = 0;
        at_(stretch_[p] - 1, a, ra, s1);
        at_(stretch_[p], b, rb, s2);
        const int c = std::memcmp(a, b, static_cast<std::size_t>(keyLen_));
        if (c > 0 || (c == 0 && ra >= rb)) disorder[p] = 1;
    }
    for (unsigned char d : disorder)
        if (d) outOfOrder(file_);
}

void CdxParallelBuild::bridge() {
    // Where the stretch before ends on a true leaf (its own leaves met the true ones), these are the true
    // leaves.
    std::size_t used = 0;
    for (const CdxKeptLeaves& k : kept_) used += k.size();
    for (std::size_t p = 1; p < parts_; ++p)
        kept_.emplace_back((keptPages_ - used) / parts_);  // kept_[parts_ + p - 1]
    std::vector<std::function<void()>> jobs;
    for (std::size_t p = 1; p < parts_; ++p)
        jobs.push_back([&, p] {
            LeafFollower f(file_, keyLen_, pad_, at_, count_);
            Bridge& b = bridges_[p];
            const std::vector<std::uint64_t>& own = starts_[p];
            std::uint64_t next = ends_[p - 1];
            while (next < stretch_[p + 1]) {
                const std::size_t meet = meeting(own, next);
                if (meet < own.size()) {
                    b.met = true;
                    b.meet = meet;
                    break;
                }
                b.starts.push_back(next);
                next = f.leafEnd(next, kept_[parts_ + p - 1]);
            }
            b.end = next;
        });
    runSideBySide(jobs);
}

void CdxParallelBuild::take(std::uint64_t start, std::size_t keeper, std::size_t k) {
    leaves_.push_back(start);
    keptAt_.emplace_back(k < kept_[keeper].size() ? static_cast<std::uint32_t>(keeper) : kNotKept,
                         static_cast<std::uint32_t>(k));
}

std::size_t CdxParallelBuild::chooseLeaves() {
    // Each stretch's own leaves once they meet the true ones, the bridges' before, else (where a bridge did
    // not start on a true leaf) followed and kept here; a stretch's own leaves before the meeting point are
    // left unused.
    std::size_t used = 0;
    for (const CdxKeptLeaves& k : kept_) used += k.size();
    kept_.emplace_back(keptPages_ - std::min(used, keptPages_));
    const std::size_t mine = kept_.size() - 1;
    for (std::size_t k = 0; k < starts_[0].size(); ++k) take(starts_[0][k], 0, k);
    LeafFollower f(file_, keyLen_, pad_, at_, count_);
    std::uint64_t next = ends_[0];
    for (std::size_t p = 1; p < parts_; ++p) {
        const std::vector<std::uint64_t>& own = starts_[p];
        std::size_t meet = own.size();
        if (next == ends_[p - 1]) {
            const Bridge& b = bridges_[p];
            for (std::size_t k = 0; k < b.starts.size(); ++k) take(b.starts[k], parts_ + p - 1, k);
            next = b.end;
            if (b.met) meet = b.meet;
        } else {
            while (next < stretch_[p + 1]) {
                meet = meeting(own, next);
                if (meet < own.size()) break;
                const std::size_t k = kept_[mine].size();
                const std::uint64_t start = next;
                next = f.leafEnd(next, kept_[mine]);
                take(start, mine, k);
            }
        }
        if (meet < own.size()) {
            for (std::size_t k = meet; k < own.size(); ++k) take(own[k], p, k);
            next = ends_[p];
        }
    }
    starts_.clear();
    return leaves_.size();
}

void CdxParallelBuild::gatherLastEntries() {
    // At most a quarter of the memory for kept leaves; beyond it place() reads each last entry itself.
    const std::size_t n = leaves_.size(), width = static_cast<std::size_t>(keyLen_);
    if (n * (width + sizeof(std::uint32_t)) > keptPages_ * kPage / 4) return;
    lastKeys_.resize(n * width);
    lastRecnos_.resize(n);
    std::vector<std::function<void()>> jobs;
    for (std::size_t p = 0; p < parts_; ++p)
        jobs.push_back([this, p, n, width] {
            std::string scratch;
            for (std::size_t j = n * p / parts_; j < n * (p + 1) / parts_; ++j) {
                const std::uint8_t* k = nullptr;
                at_(leafEnd(j) - 1, k, lastRecnos_[j], scratch);
                std::memcpy(lastKeys_.data() + j * width, k, width);
            }
        });
    runSideBySide(jobs);
}

std::uint32_t CdxParallelBuild::place() {
    gatherLastEntries();
    // Pages at the end of the file are written once, with their content, in write().
    offsets_.resize(leaves_.size());
    {
        // Pages an enclosing batch still holds go out first: the pages below are written past it.
        CdxFile::Batch batch(file_);
        batch.flush();
        planner_.start();
        std::string scratch;
        const bool gathered = !lastRecnos_.empty();
        for (std::size_t j = 0; j < leaves_.size(); ++j) {
            const std::uint8_t* k = nullptr;
            std::uint32_t r = 0;
            if (gathered) {
                k = lastKeys_.data() + j * static_cast<std::size_t>(keyLen_);
                r = lastRecnos_[j];
            } else {
                at_(leafEnd(j) - 1, k, r, scratch);
            }
            offsets_[j] = planner_.leafOffset();
            planner_.leafPlaced(k, r, j + 1 < leaves_.size());
        }
    }
    lastKeys_ = {};
    lastRecnos_ = {};
    return planner_.finish();
}

void CdxParallelBuild::write() {
    // Each thread takes a share of the pages in the order they were taken (so in file order where the file
    // grew).
    const std::size_t total = planner_.placed().size();
    std::vector<std::function<void()>> jobs;
    for (std::size_t p = 0; p < parts_; ++p)
        jobs.push_back([this, p, total] { writeShare(total * p / parts_, total * (p + 1) / parts_); });
    runSideBySide(jobs);
}

void CdxParallelBuild::writeShare(std::size_t from, std::size_t to) {
    constexpr std::size_t kRunPages = 256;
    const auto& placed = planner_.placed();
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
    for (std::size_t n = from; n < to; ++n) {
        const std::uint32_t offset = placed[n].offset;
        if (runLength > 0 && (offset != runStart + runLength * kPage || runLength == kRunPages)) flush();
        if (runLength == 0) runStart = offset;
        if (placed[n].item & CdxTreePlanner::kInterior) {
            run[runLength++] = planner_.interiorPage(placed[n].item & ~CdxTreePlanner::kInterior);
            continue;
        }
        const std::size_t j = placed[n].item;
        const std::uint32_t left = j > 0 ? offsets_[j - 1] : kNone;
        const std::uint32_t right = j + 1 < leaves_.size() ? offsets_[j + 1] : kNone;
        std::uint8_t* page =
            keptAt_[j].first != kNotKept ? kept_[keptAt_[j].first].page(keptAt_[j].second) : nullptr;
        if (page) {
            put32(page + 4, left);
            put32(page + 8, right);
        } else {
            // A leaf beyond what was kept is packed again.
            if (!packer) packer.emplace(keyLen_);
            if (packed.empty()) packed.resize(kRunPages * kPage);
            packer->reset();
            for (std::uint64_t i = leaves_[j]; i < leafEnd(j); ++i) {
                const std::uint8_t* k = nullptr;
                std::uint32_t r = 0;
                at_(i, k, r, scratch);
                const int t = CdxLeaf::trailing(k, keyLen_, pad_);
                const int diff = i > leaves_[j] ? CdxLeafPacker::firstDifference(prev, k, keyLen_) : keyLen_;
                if (!packer->add(k, r, diff, t)) cdxCorrupt(file_.path(), "node does not fit");
                std::memcpy(prev, k, static_cast<std::size_t>(keyLen_));
            }
            page = packed.data() + runLength * kPage;
            std::memcpy(page, packer->finish(CdxNode::kLeaf, left, right), kPage);
        }
        run[runLength++] = page;
    }
    flush();
}

}  // namespace xpp
