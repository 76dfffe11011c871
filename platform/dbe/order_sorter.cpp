#include "platform/dbe/order_sorter.h"

#include <algorithm>
#include <cstring>
#include <queue>

#include "platform/dbe/order_error.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

std::uint64_t prefixOf(const char* key, int length, bool descending) {
    std::uint64_t p = 0;
    for (int i = 0; i < 8; ++i) p = (p << 8) | (i < length ? static_cast<unsigned char>(key[i]) : 0u);
    return descending ? ~p : p;
}

[[noreturn]] void runFailed(const char* what) {
    raiseOrderError(XPP_ERR_WRITE, std::string("Sort work file error: ") + what, "", "ORDCREATE", 0,
                    "DBFDBE");
}

// The entries held in memory, sorted.
class MemoryStream : public EntryStream {
  public:
    MemoryStream(std::vector<char> keys, std::vector<std::uint32_t> recnos,
                 std::vector<std::uint32_t> sequence, int keyLength)
        : keys_(std::move(keys)), recnos_(std::move(recnos)), seq_(std::move(sequence)), len_(keyLength) {}
    std::uint64_t size() const override { return seq_.size(); }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        if (pos_ >= seq_.size()) return false;
        std::uint32_t i = seq_[pos_++];
        key = std::string_view(keys_.data() + std::size_t(i) * len_, len_);
        recno = recnos_[i];
        return true;
    }

  private:
    std::vector<char> keys_;
    std::vector<std::uint32_t> recnos_;
    std::vector<std::uint32_t> seq_;
    int len_;
    std::size_t pos_ = 0;
};

}  // namespace

// Merges the sorted runs on disk and the sorted entries in memory.
class SortedRunMerge : public EntryStream {
  public:
    SortedRunMerge(OrderSorter& sorter, std::unique_ptr<EntryStream> memory)
        : sorter_(sorter), memory_(std::move(memory)), len_(sorter.keyLength_) {
        int sources = int(sorter_.runs_.size()) + 1;
        heads_.resize(sources);
        remaining_ = sorter_.runSizes_;
        for (std::FILE* f : sorter_.runs_)
            if (std::fseek(f, 0, SEEK_SET) != 0) runFailed("cannot rewind a run");
        for (int s = 0; s < sources; ++s) advance(s);
    }
    std::uint64_t size() const override { return sorter_.total_; }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        if (queue_.empty()) return false;
        int s = queue_.top();
        queue_.pop();
        current_ = heads_[s].key;
        recno = heads_[s].recno;
        key = current_;
        advance(s);
        return true;
    }

  private:
    struct Head {
        std::string key;
        std::uint32_t recno = 0;
    };
    struct After {
        const SortedRunMerge* m;
        bool operator()(int a, int b) const {
            const Head& x = m->heads_[a];
            const Head& y = m->heads_[b];
            return m->sorter_.order_.compare(y.key, y.recno, x.key, x.recno) < 0;
        }
    };
    void advance(int s) {
        Head& h = heads_[s];
        if (s == int(sorter_.runs_.size())) {
            std::string_view k;
            if (!memory_->next(k, h.recno)) return;
            h.key.assign(k);
        } else {
            if (remaining_[s] == 0) return;
            --remaining_[s];
            h.key.resize(len_);
            unsigned char r[4];
            std::FILE* f = sorter_.runs_[s];
            if (std::fread(h.key.data(), 1, len_, f) != std::size_t(len_) || std::fread(r, 1, 4, f) != 4)
                runFailed("cannot read a run back");
            h.recno = std::uint32_t(r[0]) | (std::uint32_t(r[1]) << 8) | (std::uint32_t(r[2]) << 16) |
                      (std::uint32_t(r[3]) << 24);
        }
        queue_.push(s);
    }

    OrderSorter& sorter_;
    std::unique_ptr<EntryStream> memory_;
    int len_;
    std::vector<Head> heads_;
    std::vector<std::uint64_t> remaining_;
    std::priority_queue<int, std::vector<int>, After> queue_{After{this}};
    std::string current_;
};

OrderSorter::OrderSorter(int keyLength, EntryOrder order, std::size_t memoryBound)
    : keyLength_(keyLength), order_(order), memoryBound_(memoryBound) {}

OrderSorter::~OrderSorter() {
    for (std::FILE* f : runs_) std::fclose(f);
}

void OrderSorter::reserve(std::size_t entries) {
    std::size_t fit = memoryBound_ / (keyLength_ + 4 + sizeof(Sortable));
    entries = std::min(entries, fit);
    keys_.reserve(entries * keyLength_);
    recnos_.reserve(entries);
}

void OrderSorter::add(std::string_view key, std::uint32_t recno) {
    keys_.insert(keys_.end(), key.data(), key.data() + keyLength_);
    recnos_.push_back(recno);
    ++total_;
    std::size_t held = keys_.size() + recnos_.size() * (4 + sizeof(Sortable));
    if (held >= memoryBound_) spill();
}

bool OrderSorter::less(const Sortable& a, const Sortable& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (keyLength_ > 8) {
        int c = std::memcmp(keys_.data() + std::size_t(a.index) * keyLength_ + 8,
                            keys_.data() + std::size_t(b.index) * keyLength_ + 8, keyLength_ - 8);
        if (c != 0) return order_.keysDescending ? c > 0 : c < 0;
    }
    return order_.recnosDescending ? a.recno > b.recno : a.recno < b.recno;
}

void OrderSorter::sortMemory(std::vector<Sortable>& out) {
    std::size_t n = recnos_.size();
    out.clear();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back({prefixOf(keys_.data() + i * keyLength_, keyLength_, order_.keysDescending), recnos_[i],
                       std::uint32_t(i)});
    std::sort(out.begin(), out.end(), [this](const Sortable& a, const Sortable& b) { return less(a, b); });
}

void OrderSorter::spill() {
    std::vector<Sortable> sorted;
    sortMemory(sorted);
    std::FILE* f = std::tmpfile();
    if (!f) runFailed("cannot create a run");
    runs_.push_back(f);
    runSizes_.push_back(sorted.size());
    std::vector<char> record(keyLength_ + 4);
    for (const Sortable& s : sorted) {
        std::memcpy(record.data(), keys_.data() + std::size_t(s.index) * keyLength_, keyLength_);
        for (int b = 0; b < 4; ++b) record[keyLength_ + b] = char((s.recno >> (8 * b)) & 0xFF);
        if (std::fwrite(record.data(), 1, record.size(), f) != record.size()) runFailed("cannot write a run");
    }
    if (std::fflush(f) != 0) runFailed("cannot write a run");
    keys_.clear();
    keys_.shrink_to_fit();
    recnos_.clear();
    recnos_.shrink_to_fit();
}

std::unique_ptr<EntryStream> OrderSorter::finish() {
    std::vector<Sortable> sorted;
    sortMemory(sorted);
    std::vector<std::uint32_t> sequence(sorted.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sequence[i] = sorted[i].index;
    sorted.clear();
    sorted.shrink_to_fit();
    auto memory =
        std::make_unique<MemoryStream>(std::move(keys_), std::move(recnos_), std::move(sequence), keyLength_);
    if (runs_.empty()) return memory;
    return std::make_unique<SortedRunMerge>(*this, std::move(memory));
}

}  // namespace xpp
