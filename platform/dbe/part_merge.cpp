/*
 * Computes the merged order of already sorted parts as record indexes, leaving the records where
 * they are. Sampled records serve as splitters that cut each part into segments by binary search,
 * so that a segment's place in the result is known before any merging starts. Each segment is then
 * merged by a LoserTree of its own on its own thread, the calling thread taking the first. The
 * threads share the records and bounds read-only and write disjoint stretches of the result, so
 * they need no lock.
 */
#include "platform/dbe/part_merge.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace xpp {

namespace {

// The first byte becomes the most significant, so comparing two numbers agrees with memcmp on the
// eight bytes: a last byte of 0xFF gives 255, while a 1 in the byte before it gives 256.
std::uint64_t prefixOf(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

// A tree of losers over ranges of sorted records: one comparison per level for each record taken, most of
// them settled by the records' first eight bytes read as one number.
class LoserTree {
  public:
    struct Range {
        std::size_t at, end;
    };
    LoserTree(const std::uint8_t* records, std::size_t width, std::vector<Range> ranges)
        : records_(records), width_(width) {
        // Empty ranges are dropped, since reading the prefix at their start could go past the
        // records. The leaves are rounded up to a power of two: three ranges get four leaves, and
        // leaf 3 counts as exhausted.
        for (const Range& r : ranges)
            if (r.at < r.end) ranges_.push_back({r.at, r.end, prefixOf(record(r.at))});
        while (leaves_ < ranges_.size()) leaves_ *= 2;
        losers_.assign(leaves_, 0);
        winner_ = play(1);
    }
    // The index of the next record in order; false at the end.
    bool next(std::size_t& index) {
        const std::size_t w = winner_;
        if (exhausted(w)) return false;
        index = ranges_[w].at++;
        // An exhausted range keeps its old prefix, as its next index may lie past the array;
        // before() tests for exhaustion first.
        if (!exhausted(w)) ranges_[w].prefix = prefixOf(record(ranges_[w].at));
        std::size_t v = w;
        // Only the winner's leaf changed, so only its path to the root is replayed: with four
        // leaves, leaf 2 meets the losers at nodes 3 and 1.
        for (std::size_t node = (w + leaves_) / 2; node >= 1; node /= 2)
            if (before(losers_[node], v)) std::swap(losers_[node], v);
        winner_ = v;
        return true;
    }

  private:
    struct Head {
        std::size_t at, end;
        std::uint64_t prefix;
    };
    const std::uint8_t* record(std::size_t i) const { return records_ + i * width_; }
    bool exhausted(std::size_t r) const { return r >= ranges_.size() || ranges_[r].at >= ranges_[r].end; }
    bool before(std::size_t a, std::size_t b) const {
        if (exhausted(a)) return false;
        if (exhausted(b)) return true;
        if (ranges_[a].prefix != ranges_[b].prefix) return ranges_[a].prefix < ranges_[b].prefix;
        return std::memcmp(record(ranges_[a].at), record(ranges_[b].at), width_) < 0;
    }
    std::size_t play(std::size_t node) {
        if (node >= leaves_) return node - leaves_;
        const std::size_t a = play(2 * node), b = play(2 * node + 1);
        const bool aWins = !before(b, a);
        losers_[node] = aWins ? b : a;
        return aWins ? a : b;
    }

    const std::uint8_t* records_;
    std::size_t width_;
    std::vector<Head> ranges_;
    std::size_t leaves_ = 1;
    // Indexed by node, the root being 1 and slot 0 unused; each holds the range that lost there.
    std::vector<std::size_t> losers_;
    std::size_t winner_ = 0;
};

}  // namespace

std::vector<std::uint32_t> mergedOrder(const std::uint8_t* records, std::size_t width,
                                       const std::vector<std::size_t>& parts, int threads) {
    const std::size_t count = parts.empty() ? 0 : parts.back();
    std::vector<std::uint32_t> order(count);
    const std::size_t nParts = parts.empty() ? 0 : parts.size() - 1;
    if (count == 0) return order;
    auto less = [&](std::size_t a, const std::uint8_t* b) {
        return std::memcmp(records + a * width, b, width) < 0;
    };

    // Splitters: records drawn evenly from every part, sorted, taken at even steps.
    const std::size_t segments = std::size_t(std::max(1, threads));
    std::vector<const std::uint8_t*> samples;
    constexpr std::size_t kSamplesPerPart = 64;
    for (std::size_t p = 0; p < nParts; ++p) {
        const std::size_t n = parts[p + 1] - parts[p];
        // The offsets stay within the part: 66 records give offsets 1 to 64, while a single record
        // is drawn 64 times. Repeated splitters only make empty segments.
        for (std::size_t k = 1; n > 0 && k <= kSamplesPerPart; ++k)
            samples.push_back(records + (parts[p] + (n - 1) * k / (kSamplesPerPart + 1)) * width);
    }
    std::sort(samples.begin(), samples.end(),
              [&](const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, width) < 0; });
    std::vector<const std::uint8_t*> splitters;
    // With 128 samples and 4 segments the splitters are samples 32, 64 and 96.
    for (std::size_t s = 1; s < segments && !samples.empty(); ++s)
        splitters.push_back(samples[samples.size() * s / segments]);

    // bounds[s][p]: where segment s starts in part p (the first record not before splitter s - 1).
    std::vector<std::vector<std::size_t>> bounds(splitters.size() + 2, std::vector<std::size_t>(nParts));
    for (std::size_t p = 0; p < nParts; ++p) {
        bounds[0][p] = parts[p];
        bounds[splitters.size() + 1][p] = parts[p + 1];
        for (std::size_t s = 0; s < splitters.size(); ++s) {
            std::size_t lo = parts[p], hi = parts[p + 1];
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (less(mid, splitters[s]))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            bounds[s + 1][p] = lo;
        }
    }
    auto mergeSegment = [&](std::size_t s) {
        std::vector<LoserTree::Range> ranges;
        std::size_t out = 0;
        for (std::size_t p = 0; p < nParts; ++p) {
            ranges.push_back({bounds[s][p], bounds[s + 1][p]});
            // Sums the records of every part that precede this segment, which is where its output
            // begins.
            out += bounds[s][p] - parts[p];
        }
        LoserTree tree(records, width, std::move(ranges));
        std::size_t index = 0;
        while (tree.next(index)) order[out++] = std::uint32_t(index);
    };
    std::vector<std::thread> merging;
    for (std::size_t s = 1; s <= splitters.size(); ++s) merging.emplace_back(mergeSegment, s);
    mergeSegment(0);
    // The threads use this function's locals by reference, so all must end before it returns.
    for (auto& t : merging) t.join();
    return order;
}

}  // namespace xpp
