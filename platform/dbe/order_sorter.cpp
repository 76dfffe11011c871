#include "platform/dbe/order_sorter.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <thread>

#include "platform/dbe/key_bytes.h"
#include "platform/dbe/order_error.h"
#include "platform/dbe/part_merge.h"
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
    // As decode(), with the key of a descending order decoded into `scratch` (any thread).
    void decodeInto(const std::uint8_t* entry, std::string_view& key, std::uint32_t& recno,
                    std::string& scratch) const {
        if (order_.keysDescending) {
            scratch.resize(std::size_t(keyLength_));
            for (int i = 0; i < keyLength_; ++i) scratch[std::size_t(i)] = char(~entry[i]);
            key = scratch;
        } else {
            key = std::string_view(reinterpret_cast<const char*>(entry), std::size_t(keyLength_));
        }
        recno = be32(entry + keyLength_);
        if (order_.recnosDescending) recno = ~recno;
    }

  private:
    int keyLength_;
    EntryOrder order_;
    std::string key_;
};

// The entries held in memory, sorted: in place, or in the order of `order` (the indexes of the entries in
// order, when they were sorted in parts).
class MemoryStream : public EntryStream {
  public:
    MemoryStream(LargeBuffer records, std::size_t count, int keyLength, int width, EntryOrder order,
                 std::vector<std::uint32_t> inOrder)
        : records_(std::move(records)),
          count_(count),
          width_(std::size_t(width)),
          decoder_(keyLength, order),
          order_(std::move(inOrder)) {}
    std::uint64_t size() const override { return count_; }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        const std::uint8_t* e = nextEntry();
        if (!e) return false;
        decoder_.decode(e, key, recno);
        return true;
    }
    bool randomAccess() const override { return true; }
    void entryAt(std::uint64_t i, std::string_view& key, std::uint32_t& recno,
                 std::string& scratch) const override {
        const std::uint8_t* e = records_.data() + width_ * (order_.empty() ? i : order_[i]);
        decoder_.decodeInto(e, key, recno, scratch);
    }
    // The next encoded entry, or null at the end.
    const std::uint8_t* nextEntry() {
        if (pos_ >= count_) return nullptr;
        const std::size_t i = order_.empty() ? pos_ : order_[pos_];
        // Entries merged from parts lie all over memory: ask for one a little ahead, so that it has
        // arrived by the time it is read.
        constexpr std::size_t kAhead = 16;
        if (!order_.empty() && pos_ + kAhead < count_)
            __builtin_prefetch(records_.data() + width_ * order_[pos_ + kAhead]);
        ++pos_;
        return records_.data() + width_ * i;
    }

  private:
    LargeBuffer records_;
    std::size_t count_;
    std::size_t width_;
    EntryDecoder decoder_;
    std::vector<std::uint32_t> order_;
    std::size_t pos_ = 0;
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

std::size_t OrderSorter::keepFirstOfEachKey(std::vector<std::uint32_t>& inOrder) {
    // The entries of one key lie together, their record numbers ascending, or descending where the order
    // says so: then the lowest is the group's last. The kept ones move down, in place.
    const std::size_t width = std::size_t(width_), keyBytes = std::size_t(keyLength_);
    const bool lastOfGroup = order_.recnosDescending;
    const bool inPlace = inOrder.empty();
    auto entry = [&](std::size_t pos) { return records_.data() + width * (inPlace ? pos : inOrder[pos]); };
    std::size_t kept = 0;
    for (std::size_t pos = 0; pos < held_;) {
        std::size_t end = pos + 1;
        while (end < held_ && std::memcmp(entry(pos), entry(end), keyBytes) == 0) ++end;
        const std::size_t pick = lastOfGroup ? end - 1 : pos;
        if (inPlace) {
            if (kept != pick) std::memmove(records_.data() + width * kept, entry(pick), width);
        } else {
            inOrder[kept] = inOrder[pick];
        }
        ++kept;
        pos = end;
    }
    if (!inPlace) inOrder.resize(kept);
    return kept;
}

std::unique_ptr<EntryStream> OrderSorter::finish() {
    // Below this many entries per thread, threads cost more than they save.
    constexpr std::size_t kLeastPerThread = 32768;
    const std::size_t threads = std::min<std::size_t>(std::size_t(std::max(1, workers_)),
                                                      std::max<std::size_t>(1, held_ / kLeastPerThread));
    std::vector<std::uint32_t> inOrder;
    // On several threads the entries are distributed into a second area and sorted there in groups, when
    // memory earlier builds gave back holds at least half of it and both areas fit the bound (first touching
    // much fresh memory costs more than the merge saves); else, or where the keys do not split into groups,
    // sorted in parts and merged.
    const std::size_t bytes = held_ * std::size_t(width_);
    LargeBuffer into;
    if (threads > 1 && 2 * bytes <= memoryBound_ && into.takeKept(bytes) &&
        sortRecordsInto(records_.data(), into.data(), width_, held_, int(threads))) {
        records_ = std::move(into);
        sortedInGroups_ = true;
    } else if (threads == 1) {
        sortRecords(records_.data(), width_, held_);
    } else {
        std::vector<std::size_t> parts;
        for (std::size_t p = 0; p <= threads; ++p) parts.push_back(held_ * p / threads);
        std::vector<std::thread> sorting;
        for (std::size_t p = 1; p < threads; ++p)
            sorting.emplace_back([this, from = parts[p], to = parts[p + 1]] {
                sortRecords(records_.data() + from * std::size_t(width_), width_, to - from);
            });
        sortRecords(records_.data(), width_, parts[1]);
        for (auto& t : sorting) t.join();
        inOrder = mergedOrder(records_.data(), std::size_t(width_), parts, int(threads));
    }
    if (unique_) {
        if (!runs_.empty()) runFailed("unique entries do not fit in memory");
        held_ = keepFirstOfEachKey(inOrder);
        total_ = held_;
    }
    auto memory = std::make_unique<MemoryStream>(std::move(records_), held_, keyLength_, width_, order_,
                                                 std::move(inOrder));
    held_ = 0;
    if (runs_.empty()) return memory;
    return std::make_unique<SortedRunMerge>(*this, std::move(memory));
}

}  // namespace xpp
