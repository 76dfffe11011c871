#include "platform/dbe/record_sort.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace xpp {

namespace {

constexpr std::size_t kSmallGroup = 32;
// Groups at least this big are split by a digit made of several byte positions at once.
constexpr std::size_t kWideGroup = std::size_t(1) << 10;
// Byte positions a wide split looks at, and the most groups it makes (more groups fill more places at once,
// which costs more than it saves once they no longer fit into the caches together).
constexpr std::size_t kWindow = 8;
constexpr std::size_t kMaxBuckets = std::size_t(1) << 12;
static_assert(kMaxBuckets <= 65536, "a group number fits 16 bits");
// Groups of more bytes than this are taken not to stay in the processor's caches.
constexpr std::size_t kCachedBytes = std::size_t(1) << 20;

// The digit of a wide split: the ranks of the bytes at a few positions in mixed radix. `scaled[k][b]` is
// the rank of byte b among the values found at position `at[k]`, times the product of the value counts of
// the positions after it.
struct WideDigit {
    std::size_t positions = 0;
    std::size_t at[kWindow];
    std::uint32_t scaled[kWindow][256];
    unsigned of(const std::uint8_t* record) const {
        unsigned d = 0;
        for (std::size_t k = 0; k < positions; ++k) d += scaled[k][record[at[k]]];
        return d;
    }
};

// How often each byte value occurs at the `window` positions from `depth` on.
using ByteCounts = std::uint32_t[kWindow][256];

// Counts the bytes at the `window` positions from `depth` on of the `n` records at `a`.
void countBytes(const std::uint8_t* a, std::size_t n, std::size_t width, std::size_t depth,
                std::size_t window, ByteCounts& seen) {
    std::memset(seen, 0, sizeof seen);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* r = a + i * width + depth;
        for (std::size_t k = 0; k < window; ++k) ++seen[k][r[k]];
    }
}

// A digit value no group has: a byte that the counts did not show, where the counts were a sample's.
constexpr std::uint32_t kUnseen = std::uint32_t(1) << 28;

// Makes `dig` from the byte counts of records that agree in their first `depth` bytes: as many of the
// positions from `depth` on as give at most kMaxBuckets groups (positions where all agree cost nothing).
// Answers the number of groups; `end` is the depth the groups agree up to. From a sample's counts
// (`sampled`), a byte the sample lacks gives kUnseen or more, at the positions where all agree too, so a
// record the digit does not hold is told by a value of at least the number of groups.
std::size_t makeDigit(const ByteCounts& seen, std::size_t window, std::size_t depth, WideDigit& dig,
                      std::size_t& end, bool sampled = false) {
    dig.positions = 0;
    std::size_t buckets = 1;
    end = depth;
    std::size_t values[kWindow];
    for (std::size_t k = 0; k < window; ++k) {
        std::size_t v = 0;
        for (std::size_t b = 0; b < 256; ++b) v += seen[k][b] != 0;
        if (v > 1 || sampled) {
            if (buckets * v > kMaxBuckets) break;
            buckets *= v;
            values[dig.positions] = v;
            dig.at[dig.positions++] = depth + k;
        }
        end = depth + k + 1;
    }
    std::uint32_t scale = 1;
    for (std::size_t k = dig.positions; k-- > 0;) {
        const std::uint32_t* s = seen[dig.at[k] - depth];
        std::uint32_t rank = 0;
        for (std::size_t b = 0; b < 256; ++b) {
            dig.scaled[k][b] = s[b] != 0 || !sampled ? rank * scale : kUnseen;
            rank += s[b] != 0;
        }
        scale *= std::uint32_t(values[k]);
    }
    return buckets;
}

// Records at a depth where all agree in the bytes before; each pass distributes a group by its next bytes,
// in place.
class RadixSort {
  public:
    explicit RadixSort(int width)
        : width_(std::size_t(width)), words_(std::size_t(width) / 8), hand_(width_) {}

    // Sorts the `n` records at `a`, which agree in their first `depth` bytes.
    void sort(std::uint8_t* a, std::size_t n, std::size_t depth) {
        for (;;) {
            if (n <= kSmallGroup || depth == width_) {
                if (depth < width_) insertionSort(a, n, depth);
                return;
            }
            if (n >= kWideGroup) {
                const std::size_t next = wideSplit(a, n, depth);
                if (next == 0) return;
                depth = next;
            } else {
                if (split(a, n, depth)) return;
                depth += 1;
            }
        }
    }

  private:
    // Splits by the value ranks of as many of the next bytes as give at most kMaxBuckets groups (bytes equal
    // in all records cost nothing) and sorts each group further. Returns 0 when it sorted the records,
    // else the depth to go on from (all records agree up to there).
    std::size_t wideSplit(std::uint8_t* a, std::size_t n, std::size_t depth) {
        const std::size_t window = std::min(kWindow, width_ - depth);
        ByteCounts seen;
        countBytes(a, n, width_, depth, window, seen);
        WideDigit& dig = digit_;
        std::size_t end = depth;
        const std::size_t buckets = makeDigit(seen, window, depth, dig, end);
        if (dig.positions == 0) return end == width_ ? 0 : end;
        counts_.assign(2 * buckets, 0);
        std::uint32_t* count = counts_.data();
        std::uint32_t* next = count + buckets;
        for (std::size_t i = 0; i < n; ++i) ++count[dig.of(a + i * width_)];
        distribute(a, n, buckets, count, next, [&dig](const std::uint8_t* r) { return dig.of(r); });
        // The counts are copied: sorting the groups reuses the member arrays.
        const std::vector<std::uint32_t> groups(count, count + buckets);
        std::size_t start = 0;
        for (const std::uint32_t c : groups) {
            if (c > 1) sort(a + start * width_, c, end);
            start += c;
        }
        return 0;
    }

    // Puts the records in groups by their byte at `depth` and sorts each group further. Returns false
    // (nothing moved) when all records have the same byte there.
    bool split(std::uint8_t* a, std::size_t n, std::size_t depth) {
        std::uint32_t count[256], next[256];
        std::memset(count, 0, sizeof count);
        unsigned lo = 255, hi = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned b = a[i * width_ + depth];
            ++count[b];
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
        if (lo == hi) return false;
        // Digits are counted from `lo`: only the range of bytes present is walked.
        const std::size_t digits = hi - lo + 1;
        distribute(a, n, digits, count + lo, next,
                   [depth, lo](const std::uint8_t* r) { return unsigned(r[depth]) - lo; });
        std::size_t start = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            const std::size_t c = count[lo + d];
            if (c > 1) sort(a + start * width_, c, depth + 1);
            start += c;
        }
        return true;
    }

    // Moves each record to its group, `count[d]` records for digit d in digit order. Each record goes
    // straight to the next free place of its group, the record found there is taken in hand and placed in
    // turn, until the hand holds one of the group being filled. When the records do not fit into the
    // processor's caches, the next free place of every group is fetched ahead: each place is then read
    // from the cache instead of waiting for memory one record after the other.
    template <class Digit>
    void distribute(std::uint8_t* a, std::size_t n, std::size_t digits, const std::uint32_t* count,
                    std::uint32_t* next, Digit digitOf) {
        const bool ahead = n * width_ > kCachedBytes;
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            next[d] = at;
            if (ahead && at < n) fetch(a + std::size_t(at) * width_);
            at += count[d];
        }
        std::uint32_t end = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            end += count[d];
            while (next[d] < end) {
                std::uint8_t* r = a + std::size_t(next[d]) * width_;
                unsigned x = digitOf(r);
                if (x == d) {
                    ++next[d];
                    continue;
                }
                copy(hand_.data(), r);
                do {
                    std::uint8_t* to = a + std::size_t(next[x]++) * width_;
                    if (ahead) fetch(to + width_);
                    swap(hand_.data(), to);
                    x = digitOf(hand_.data());
                } while (x != d);
                copy(r, hand_.data());
                ++next[d];
            }
        }
    }
    // Asks for the record at `r` to be brought into the cache (a hint: never faults, even past the end).
    void fetch(const std::uint8_t* r) const {
        __builtin_prefetch(r, 1);
        __builtin_prefetch(r + width_ - 1, 1);
    }

    void copy(std::uint8_t* to, const std::uint8_t* from) const {
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t v;
            std::memcpy(&v, from + 8 * w, 8);
            std::memcpy(to + 8 * w, &v, 8);
        }
    }
    void swap(std::uint8_t* x, std::uint8_t* y) const {
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t u, v;
            std::memcpy(&u, x + 8 * w, 8);
            std::memcpy(&v, y + 8 * w, 8);
            std::memcpy(x + 8 * w, &v, 8);
            std::memcpy(y + 8 * w, &u, 8);
        }
    }

    // Whether record x comes after record y; both agree in the words before word `w`.
    bool after(const std::uint8_t* x, const std::uint8_t* y, std::size_t w) const {
        for (; w < words_; ++w) {
            std::uint64_t u, v;
            std::memcpy(&u, x + 8 * w, 8);
            std::memcpy(&v, y + 8 * w, 8);
            if (u != v) return __builtin_bswap64(u) > __builtin_bswap64(v);
        }
        return false;
    }

    void insertionSort(std::uint8_t* a, std::size_t n, std::size_t depth) {
        const std::size_t w = depth / 8;
        for (std::size_t i = 1; i < n; ++i) {
            std::uint8_t* r = a + i * width_;
            if (!after(r - width_, r, w)) continue;
            copy(hand_.data(), r);
            std::size_t j = i;
            do {
                copy(a + j * width_, a + (j - 1) * width_);
                --j;
            } while (j > 0 && after(a + (j - 1) * width_, hand_.data(), w));
            copy(a + j * width_, hand_.data());
        }
    }

    std::size_t width_;
    std::size_t words_;
    std::vector<std::uint8_t> hand_;  // the record being moved
    WideDigit digit_;                 // of the wide split under way
    std::vector<std::uint32_t> counts_;
};

}  // namespace

void sortRecords(std::uint8_t* records, int width, std::size_t count) {
    if (count < 2) return;
    RadixSort(width).sort(records, count, 0);
}

bool sortRecordsInto(const std::uint8_t* records, std::uint8_t* into, int widthArg, std::size_t count,
                     int threadsArg) {
    const auto width = std::size_t(widthArg);
    const auto threads = std::size_t(std::max(1, threadsArg));
    if (threads < 2 || count < 2 * threads) return false;
    std::vector<std::size_t> chunk(threads + 1);
    for (std::size_t t = 0; t <= threads; ++t) chunk[t] = count * t / threads;
    // Runs job(t) for every thread t, the calling thread taking t = 0.
    auto onAll = [threads](const std::function<void(std::size_t)>& job) {
        std::vector<std::jthread> others;
        for (std::size_t t = 1; t < threads; ++t) others.emplace_back(job, t);
        job(0);
    };

    // Each chunk's group sizes under `dig`, and where each group starts; false when a record has a byte the
    // digit was not made for, or a group is bigger than a thread's share (the others would wait).
    std::vector<std::vector<std::uint32_t>> counts;
    std::vector<std::size_t> groupStart;
    // Each record's group, noted as it is counted (at most kMaxBuckets groups fit 16 bits).
    std::vector<std::uint16_t> groupOf(count);
    bool unseenByte = false;
    auto countGroups = [&](const WideDigit& d, std::size_t buckets) {
        counts.assign(threads, std::vector<std::uint32_t>(buckets, 0));
        std::vector<unsigned char> unseen(threads, 0);
        onAll([&](std::size_t t) {
            std::uint32_t* c = counts[t].data();
            for (std::size_t i = chunk[t]; i < chunk[t + 1]; ++i) {
                const unsigned x = d.of(records + i * width);
                if (x >= buckets) {
                    unseen[t] = 1;
                    return;
                }
                groupOf[i] = std::uint16_t(x);
                ++c[x];
            }
        });
        unseenByte = std::find(unseen.begin(), unseen.end(), 1) != unseen.end();
        if (unseenByte) return false;
        groupStart.assign(buckets + 1, 0);
        std::size_t largest = 0;
        for (std::size_t b = 0; b < buckets; ++b) {
            std::size_t n = 0;
            for (std::size_t t = 0; t < threads; ++t) n += counts[t][b];
            largest = std::max(largest, n);
            groupStart[b + 1] = groupStart[b] + n;
        }
        return largest <= count / threads;
    };

    // The digit is made from the bytes of a sample spread over the records, far cheaper than counting all
    // of them; only where a record holds a byte the sample lacked (or the sample's records all agree) are
    // all the records' bytes counted, side by side.
    const std::size_t window = std::min(kWindow, width);
    WideDigit dig;
    std::size_t buckets = 0, end = 0;
    {
        constexpr std::size_t kSample = 65536;
        const std::size_t step = std::max<std::size_t>(1, count / kSample);
        ByteCounts seen;
        std::memset(seen, 0, sizeof seen);
        for (std::size_t i = 0; i < count; i += step)
            for (std::size_t k = 0; k < window; ++k) ++seen[k][records[i * width + k]];
        buckets = makeDigit(seen, window, 0, dig, end, true);
    }
    bool shared = buckets >= 2 && countGroups(dig, buckets);
    if (!shared && (buckets < 2 || unseenByte)) {
        std::vector<ByteCounts> seen(threads);
        onAll([&](std::size_t t) {
            countBytes(records + chunk[t] * width, chunk[t + 1] - chunk[t], width, 0, window, seen[t]);
        });
        for (std::size_t t = 1; t < threads; ++t)
            for (std::size_t k = 0; k < window; ++k)
                for (std::size_t b = 0; b < 256; ++b) seen[0][k][b] += seen[t][k][b];
        buckets = makeDigit(seen[0], window, 0, dig, end);
        shared = dig.positions > 0 && countGroups(dig, buckets);
    }
    if (!shared) return false;

    // Every chunk moves its records to its own places in each group, side by side.
    onAll([&](std::size_t t) {
        std::vector<std::size_t> next(buckets);
        for (std::size_t b = 0; b < buckets; ++b) {
            std::size_t at = groupStart[b];
            for (std::size_t u = 0; u < t; ++u) at += counts[u][b];
            next[b] = at;
        }
        for (std::size_t i = chunk[t]; i < chunk[t + 1]; ++i) {
            const std::uint8_t* r = records + i * width;
            std::memcpy(into + next[groupOf[i]]++ * width, r, width);
        }
    });

    // The groups are sorted on all threads, the biggest first.
    std::vector<std::uint32_t> bySize;
    for (std::size_t b = 0; b < buckets; ++b)
        if (groupStart[b + 1] - groupStart[b] > 1) bySize.push_back(std::uint32_t(b));
    std::sort(bySize.begin(), bySize.end(), [&](std::uint32_t x, std::uint32_t y) {
        return groupStart[x + 1] - groupStart[x] > groupStart[y + 1] - groupStart[y];
    });
    std::atomic<std::size_t> taken{0};
    onAll([&](std::size_t) {
        RadixSort sorter(widthArg);
        for (std::size_t j = taken++; j < bySize.size(); j = taken++) {
            const std::size_t b = bySize[j];
            sorter.sort(into + groupStart[b] * width, groupStart[b + 1] - groupStart[b], end);
        }
    });
    return true;
}

}  // namespace xpp
