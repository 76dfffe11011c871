#include "platform/dbe/record_sort.h"

#include <cstring>
#include <vector>

namespace xpp {

namespace {

constexpr std::size_t kSmallGroup = 32;
// Groups at least this big take two bytes per pass.
constexpr std::size_t kWideDigitGroup = std::size_t(1) << 16;

class RadixSort {
  public:
    explicit RadixSort(int width)
        : width_(std::size_t(width)), words_(std::size_t(width) / 8), held_(width_) {}

    // Sorts the `n` records at `a`, which agree in their first `depth` bytes. `a` lies in the scratch area
    // when `inScratch`; `t` is the same stretch of the other area. The result ends in the records area.
    void sort(std::uint8_t* a, std::uint8_t* t, std::size_t n, std::size_t depth, bool inScratch) {
        for (;;) {
            if (n <= kSmallGroup || depth == width_) {
                if (depth < width_) insertionSort(a, n, depth);
                if (inScratch) std::memcpy(t, a, n * width_);
                return;
            }
            if (n >= kWideDigitGroup && depth + 1 < width_) {
                if (split<2>(a, t, n, depth, inScratch)) return;
                depth += 2;
            } else {
                if (split<1>(a, t, n, depth, inScratch)) return;
                depth += 1;
            }
        }
    }

  private:
    template <int Bytes>
    static unsigned digit(const std::uint8_t* record, std::size_t depth) {
        if constexpr (Bytes == 1)
            return record[depth];
        else
            return (unsigned(record[depth]) << 8) | record[depth + 1];
    }

    // Distributes the records by their `Bytes` bytes at `depth` into `t` and sorts each group further.
    // Returns false (nothing moved) when all records have the same digit.
    template <int Bytes>
    bool split(std::uint8_t* a, std::uint8_t* t, std::size_t n, std::size_t depth, bool inScratch) {
        constexpr std::size_t kDigits = std::size_t(1) << (8 * Bytes);
        std::vector<std::uint32_t> heapCount;
        std::uint32_t smallCount[Bytes == 1 ? kDigits : 1];
        std::uint32_t* count = smallCount;
        if constexpr (Bytes != 1) {
            heapCount.assign(kDigits, 0);
            count = heapCount.data();
        } else {
            std::memset(smallCount, 0, sizeof smallCount);
        }
        for (std::size_t i = 0; i < n; ++i) ++count[digit<Bytes>(a + i * width_, depth)];
        if (count[digit<Bytes>(a, depth)] == n) return false;
        std::vector<std::uint32_t> heapNext;
        std::uint32_t smallNext[Bytes == 1 ? kDigits : 1];
        std::uint32_t* next = smallNext;
        if constexpr (Bytes != 1) {
            heapNext.resize(kDigits);
            next = heapNext.data();
        }
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            next[d] = at;
            at += count[d];
        }
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* r = a + i * width_;
            copy(t + std::size_t(next[digit<Bytes>(r, depth)]++) * width_, r);
        }
        std::size_t start = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            const std::size_t c = count[d];
            if (c == 1 && !inScratch)
                copy(a + start * width_, t + start * width_);
            else if (c > 1)
                sort(t + start * width_, a + start * width_, c, depth + Bytes, !inScratch);
            start += c;
        }
        return true;
    }

    void copy(std::uint8_t* to, const std::uint8_t* from) const {
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t v;
            std::memcpy(&v, from + 8 * w, 8);
            std::memcpy(to + 8 * w, &v, 8);
        }
    }

    void insertionSort(std::uint8_t* a, std::size_t n, std::size_t depth) {
        const std::size_t rest = width_ - depth;
        for (std::size_t i = 1; i < n; ++i) {
            std::uint8_t* r = a + i * width_;
            if (std::memcmp(r - width_ + depth, r + depth, rest) <= 0) continue;
            copy(held_.data(), r);
            std::size_t j = i;
            do {
                copy(a + j * width_, a + (j - 1) * width_);
                --j;
            } while (j > 0 && std::memcmp(a + (j - 1) * width_ + depth, held_.data() + depth, rest) > 0);
            copy(a + j * width_, held_.data());
        }
    }

    std::size_t width_;
    std::size_t words_;
    std::vector<std::uint8_t> held_;  // the record being inserted
};

}  // namespace

void sortRecords(std::uint8_t* records, int width, std::size_t count, std::uint8_t* scratch) {
    if (count < 2) return;
    RadixSort(width).sort(records, scratch, count, 0, false);
}

}  // namespace xpp
