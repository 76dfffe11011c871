#include "platform/dbe/order_sorter.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <thread>

#include "platform/dbe/key_bytes.h"
#include "platform/dbe/order_error.h"
#include "platform/dbe/record_sort.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

[[noreturn]] void runFailed(const char* what) {
    raiseOrderError(XPP_ERR_WRITE, std::string("Sort work file error: ") + what, "", "ORDCREATE", 0,
                    "DBFDBE");
}

// Turns encoded entries back into keys and record numbers.
class EntryDecoder {
  public:
    EntryDecoder(int keyLength, EntryOrder order)
        : keyLength_(keyLength), order_(order), key_(std::size_t(keyLength), '\0') {}
    void decode(const std::uint8_t* entry, std::string_view& key, std::uint32_t& recno) {
        if (order_.keysDescending) {
            for (int i = 0; i < keyLength_; ++i) key_[std::size_t(i)] = char(~entry[i]);
            key = key_;
        } else {
            key = std::string_view(reinterpret_cast<const char*>(entry), std::size_t(keyLength_));
        }
        const std::uint8_t* r = entry + keyLength_;
        recno = be32(r);
        if (order_.recnosDescending) recno = ~recno;
    }

  private:
    int keyLength_;
    EntryOrder order_;
    std::string key_;
};

// The entries held in memory: one sorted part, or several sorted parts side by side (sorted by threads of
// their own), merged as they are read through a tree of losers: one comparison per level for each entry,
// most of them settled by the entries' first eight bytes read as one number.
class MemoryStream : public EntryStream {
  public:
    // `parts` holds the first entry of each part and, last, `count`.
    MemoryStream(LargeBuffer records, std::size_t count, int keyLength, int width, EntryOrder order,
                 const std::vector<std::size_t>& parts)
        : records_(std::move(records)),
          count_(count),
          width_(std::size_t(width)),
          decoder_(keyLength, order) {
        for (std::size_t p = 0; p + 1 < parts.size(); ++p)
            if (parts[p] < parts[p + 1]) parts_.push_back({parts[p], parts[p + 1], 0});
        if (parts_.size() > 1) startTree();
    }
    std::uint64_t size() const override { return count_; }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        const std::uint8_t* e = nextEntry();
        if (!e) return false;
        decoder_.decode(e, key, recno);
        return true;
    }
    // The next encoded entry, or null at the end.
    const std::uint8_t* nextEntry() {
        if (parts_.size() <= 1) {
            if (parts_.empty() || parts_[0].at >= parts_[0].end) return nullptr;
            return records_.data() + width_ * parts_[0].at++;
        }
        const std::size_t w = winner_;
        if (w >= parts_.size() || parts_[w].at >= parts_[w].end) return nullptr;
        const std::uint8_t* e = head(w);
        ++parts_[w].at;
        loadPrefix(w);
        replay(w);
        return e;
    }

  private:
    struct Part {
        std::size_t at, end;
        std::uint64_t prefix;  // the head entry's first eight bytes, big-endian
    };
    const std::uint8_t* head(std::size_t p) const { return records_.data() + width_ * parts_[p].at; }
    bool exhausted(std::size_t p) const { return p >= parts_.size() || parts_[p].at >= parts_[p].end; }
    void loadPrefix(std::size_t p) {
        if (exhausted(p)) return;
        const std::uint8_t* h = head(p);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | h[i];
        parts_[p].prefix = v;
    }
    // Whether part a's head comes before part b's (an exhausted part comes last).
    bool before(std::size_t a, std::size_t b) const {
        if (exhausted(a)) return false;
        if (exhausted(b)) return true;
        if (parts_[a].prefix != parts_[b].prefix) return parts_[a].prefix < parts_[b].prefix;
        return std::memcmp(head(a), head(b), width_) < 0;
    }
    void startTree() {
        leaves_ = 1;
        while (leaves_ < parts_.size()) leaves_ *= 2;
        for (std::size_t p = 0; p < parts_.size(); ++p) loadPrefix(p);
        losers_.assign(leaves_, 0);
        winner_ = play(1);
    }
    // The winner of the subtree at `node`; its losers are recorded on the way.
    std::size_t play(std::size_t node) {
        if (node >= leaves_) return node - leaves_;
        const std::size_t a = play(2 * node), b = play(2 * node + 1);
        const bool aWins = !before(b, a);
        losers_[node] = aWins ? b : a;
        return aWins ? a : b;
    }
    // Part w moved on: plays its new head up the tree.
    void replay(std::size_t w) {
        for (std::size_t node = (w + leaves_) / 2; node >= 1; node /= 2)
            if (before(losers_[node], w)) std::swap(losers_[node], w);
        winner_ = w;
    }

    LargeBuffer records_;
    std::size_t count_;
    std::size_t width_;
    EntryDecoder decoder_;
    std::vector<Part> parts_;
    std::size_t leaves_ = 1;
    std::vector<std::size_t> losers_;
    std::size_t winner_ = 0;
};

}  // namespace

// Merges the sorted runs on disk and the sorted entries in memory.
class SortedRunMerge : public EntryStream {
  public:
    SortedRunMerge(OrderSorter& sorter, std::unique_ptr<MemoryStream> memory)
        : sorter_(sorter),
          memory_(std::move(memory)),
          width_(std::size_t(sorter.width_)),
          decoder_(sorter.keyLength_, sorter.order_) {
        const std::size_t sources = sorter_.runs_.size() + 1;
        heads_.resize(sources * width_);
        current_.resize(width_);
        remaining_ = sorter_.runSizes_;
        for (std::FILE* f : sorter_.runs_)
            if (std::fseek(f, 0, SEEK_SET) != 0) runFailed("cannot rewind a run");
        for (std::size_t s = 0; s < sources; ++s) advance(s);
    }
    std::uint64_t size() const override { return sorter_.total_; }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        if (queue_.empty()) return false;
        const std::size_t s = queue_.top();
        queue_.pop();
        std::memcpy(current_.data(), head(s), width_);
        advance(s);
        decoder_.decode(current_.data(), key, recno);
        return true;
    }

  private:
    struct After {
        const SortedRunMerge* m;
        bool operator()(std::size_t a, std::size_t b) const {
            return std::memcmp(m->head(b), m->head(a), m->width_) < 0;
        }
    };
    const std::uint8_t* head(std::size_t s) const { return heads_.data() + s * width_; }
    void advance(std::size_t s) {
        std::uint8_t* h = heads_.data() + s * width_;
        if (s == sorter_.runs_.size()) {
            const std::uint8_t* e = memory_->nextEntry();
            if (!e) return;
            std::memcpy(h, e, width_);
        } else {
            if (remaining_[s] == 0) return;
            --remaining_[s];
            if (std::fread(h, 1, width_, sorter_.runs_[s]) != width_) runFailed("cannot read a run back");
        }
        queue_.push(s);
    }

    OrderSorter& sorter_;
    std::unique_ptr<MemoryStream> memory_;
    std::size_t width_;
    EntryDecoder decoder_;
    std::vector<std::uint8_t> heads_;
    std::vector<std::uint8_t> current_;
    std::vector<std::uint64_t> remaining_;
    std::priority_queue<std::size_t, std::vector<std::size_t>, After> queue_{After{this}};
};

OrderSorter::OrderSorter(int keyLength, EntryOrder order, std::size_t memoryBound)
    : keyLength_(keyLength), width_(entryWidth(keyLength)), order_(order), memoryBound_(memoryBound) {}

OrderSorter::~OrderSorter() {
    for (std::FILE* f : runs_) std::fclose(f);
}

int OrderSorter::entryWidth(int keyLength) {
    return (keyLength + 4 + 7) / 8 * 8;
}

std::size_t OrderSorter::entriesPerRun() const {
    return std::max<std::size_t>(1, memoryBound_ / std::size_t(width_));
}

void OrderSorter::reserve(std::size_t entries) {
    records_.reserve((held_ + std::min(entries, entriesPerRun())) * std::size_t(width_));
}

void OrderSorter::add(std::string_view key, std::uint32_t recno) {
    const std::size_t at = held_ * std::size_t(width_);
    records_.grow(at, std::size_t(width_));
    std::uint8_t* e = records_.data() + at;
    std::memcpy(e, key.data(), std::size_t(keyLength_));
    if (order_.keysDescending)
        for (int i = 0; i < keyLength_; ++i) e[i] = std::uint8_t(~e[i]);
    putBe32(e + keyLength_, order_.recnosDescending ? ~recno : recno);
    std::memset(e + keyLength_ + 4, 0, std::size_t(width_ - keyLength_ - 4));
    ++held_;
    ++total_;
    if (held_ >= entriesPerRun()) spill();
}

void OrderSorter::adopt(LargeBuffer entries, std::size_t count) {
    records_ = std::move(entries);
    held_ = count;
    total_ = count;
    if (order_.keysDescending || order_.recnosDescending) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* e = records_.data() + i * std::size_t(width_);
            const int from = order_.keysDescending ? 0 : keyLength_;
            const int to = order_.recnosDescending ? keyLength_ + 4 : keyLength_;
            for (int b = from; b < to; ++b) e[b] = std::uint8_t(~e[b]);
        }
    }
    // Beyond the bound, runs from the end, so that what stays in memory stays in place.
    const std::size_t perRun = entriesPerRun();
    while (held_ >= perRun) {
        held_ -= perRun;
        writeRun(records_.data() + held_ * std::size_t(width_), perRun);
    }
}

void OrderSorter::spill() {
    writeRun(records_.data(), held_);
    held_ = 0;
}

void OrderSorter::writeRun(std::uint8_t* entries, std::size_t count) {
    sortRecords(entries, width_, count);
    std::FILE* f = std::tmpfile();
    if (!f) runFailed("cannot create a run");
    runs_.push_back(f);
    runSizes_.push_back(count);
    const std::size_t bytes = count * std::size_t(width_);
    if (std::fwrite(entries, 1, bytes, f) != bytes || std::fflush(f) != 0) runFailed("cannot write a run");
}

std::unique_ptr<EntryStream> OrderSorter::finish() {
    // Below this many entries per thread, threads cost more than they save.
    constexpr std::size_t kLeastPerThread = 32768;
    const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(1, workers_)),
                                                      std::max<std::size_t>(1, held_ / kLeastPerThread));
    std::vector<std::size_t> parts;
    for (std::size_t p = 0; p <= threads; ++p) parts.push_back(held_ * p / threads);
    if (threads == 1) {
        sortRecords(records_.data(), width_, held_);
    } else {
        std::vector<std::thread> sorting;
        for (std::size_t p = 1; p < threads; ++p)
            sorting.emplace_back([this, from = parts[p], to = parts[p + 1]] {
                sortRecords(records_.data() + from * std::size_t(width_), width_, to - from);
            });
        sortRecords(records_.data(), width_, parts[1]);
        for (auto& t : sorting) t.join();
    }
    auto memory =
        std::make_unique<MemoryStream>(std::move(records_), held_, keyLength_, width_, order_, parts);
    held_ = 0;
    if (runs_.empty()) return memory;
    return std::make_unique<SortedRunMerge>(*this, std::move(memory));
}

}  // namespace xpp
