#include "platform/dbe/record_sort.h"

#include <cstring>
#include <vector>

namespace xpp {
void sortRecords(std::uint8_t*, int, std::size_t, std::uint8_t*);
}
#include <cstring>
#include <vector>

namespace xpp {

namespace {

constexpr std::size_t kSmallGroup = 32;
// Groups at least this big take two bytes per pass.
constexpr std::size_t kWideDigitGroup = std::size_t(1) << 16;

// Records at a depth where all agree in the bytes before; each pass distributes a group by its next one
// or two bytes, in place.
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
            if (n >= kWideDigitGroup && depth + 1 < width_) {
                if (split<2>(a, n, depth)) return;
                depth += 2;
            } else {
                if (split<1>(a, n, depth)) return;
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

    // Puts the records in groups by their `Bytes` bytes at `depth` and sorts each group further. Returns
    // false (nothing moved) when all records have the same digit.
    template <int Bytes>
    bool split(std::uint8_t* a, std::size_t n, std::size_t depth) {
        constexpr std::size_t kDigits = std::size_t(1) << (8 * Bytes);
        std::vector<std::uint32_t> heap;
        std::uint32_t local[Bytes == 1 ? 2 * kDigits : 1];
        std::uint32_t* count = local;
        if constexpr (Bytes != 1) {
            heap.assign(2 * kDigits, 0);
            count = heap.data();
        } else {
            std::memset(local, 0, sizeof local);
        }
        std::uint32_t* next = count + kDigits;
        for (std::size_t i = 0; i < n; ++i) ++count[digit<Bytes>(a + i * width_, depth)];
        const unsigned first = digit<Bytes>(a, depth);
        if (count[first] == n) return false;
        std::uint32_t at = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            next[d] = at;
            at += count[d];
        }
        // Each record goes straight to the next free place of its group, the record found there is taken
        // in hand and placed in turn, until the hand holds one of the group being filled.
        std::uint32_t end = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            end += count[d];
            while (next[d] < end) {
                std::uint8_t* r = a + std::size_t(next[d]) * width_;
                unsigned x = digit<Bytes>(r, depth);
                if (x == d) {
                    ++next[d];
                    continue;
                }
                copy(hand_.data(), r);
                do {
                    swap(hand_.data(), a + std::size_t(next[x]++) * width_);
                    x = digit<Bytes>(hand_.data(), depth);
                } while (x != d);
                copy(r, hand_.data());
                ++next[d];
            }
        }
        std::size_t start = 0;
        for (std::size_t d = 0; d < kDigits; ++d) {
            const std::size_t c = count[d];
            if (c > 1) sort(a + start * width_, c, depth + Bytes);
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
    void swap(std::uint8_t* x, std::uint8_t* y) const {
        for (std::size_t w = 0; w < words_; ++w) {
            std::uint64_t u, v;
            std::memcpy(&u, x + 8 * w, 8);
            std::memcpy(&v, y + 8 * w, 8);
            std::memcpy(x + 8 * w, &v, 8);
            std::memcpy(y + 8 * w, &u, 8);
        }
    }

    void insertionSort(std::uint8_t* a, std::size_t n, std::size_t depth) {
        const std::size_t rest = width_ - depth;
        for (std::size_t i = 1; i < n; ++i) {
            std::uint8_t* r = a + i * width_;
            if (std::memcmp(r - width_ + depth, r + depth, rest) <= 0) continue;
            copy(hand_.data(), r);
            std::size_t j = i;
            do {
                copy(a + j * width_, a + (j - 1) * width_);
                --j;
            } while (j > 0 && std::memcmp(a + (j - 1) * width_ + depth, hand_.data() + depth, rest) > 0);
            copy(a + j * width_, hand_.data());
        }
    }

    std::size_t width_;
    std::size_t words_;
    std::vector<std::uint8_t> hand_;  // the record being moved
};

}  // namespace

void sortRecords(std::uint8_t* records, int width, std::size_t count) {
    if (count < 2) return;
    RadixSort(width).sort(records, count, 0);
}

}  // namespace xpp
