#include "platform/dbe/ntx_builder.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/side_by_side.h"
#include "platform/sys/release_at_end.h"

namespace xpp {

namespace {

constexpr int kPage = NtxHeader::kPageSize;
// Below this many entries a single thread writes the tree faster than threads could start.
constexpr std::uint64_t kLeastForThreads = 65536;
constexpr std::size_t kBlockPages = 1024;  // pages a thread writes per call

// The shape of the tree: how many entries a subtree holds, how it splits them among its children and how
// many pages it takes.
class Shape {
  public:
    explicit Shape(int maxItems) : fan_(std::uint64_t(maxItems) + 1) {}

    // Most entries a tree of that height holds.
    std::uint64_t capacity(int height) const {
        std::uint64_t cap = 1;
        for (int h = 0; h < height; ++h) {
            if (cap > std::numeric_limits<std::uint64_t>::max() / fan_)
                return std::numeric_limits<std::uint64_t>::max();
            cap *= fan_;
        }
        return cap - 1;
    }
    int heightFor(std::uint64_t count) const {
        int height = 1;
        while (capacity(height) < count) ++height;
        return height;
    }
    // The children of a page of `height` > 1 over `count` entries: `children` subtrees, the first `extra`
    // with base + 1 entries, the others with base; one entry between each two.
    struct Split {
        std::uint64_t children, base, extra;
        std::uint64_t entriesOf(std::uint64_t k) const { return base + (k < extra ? 1 : 0); }
    };
    Split split(int height, std::uint64_t count) const {
        const std::uint64_t childCap = capacity(height - 1);
        std::uint64_t children = (count + 1 + childCap) / (childCap + 1);
        if (children < 2) children = 2;
        const std::uint64_t inChildren = count - (children - 1);
        return {children, inChildren / children, inChildren % children};
    }
    // Pages of a subtree of `height` over `count` entries.
    std::uint64_t pages(int height, std::uint64_t count) {
        if (height == 1) return 1;
        const auto known = pages_.find({height, count});
        if (known != pages_.end()) return known->second;
        const Split s = split(height, count);
        std::uint64_t n = 1;
        // The children hold base or base + 1 entries: two sizes to count.
        if (s.extra > 0) n += s.extra * pages(height - 1, s.base + 1);
        n += (s.children - s.extra) * pages(height - 1, s.base);
        pages_.emplace(std::make_pair(height, count), n);
        return n;
    }

  private:
    std::uint64_t fan_;
    std::map<std::pair<int, std::uint64_t>, std::uint64_t> pages_;
};

// Where finished pages go.
class PageSink {
  public:
    virtual ~PageSink() = default;
    // Takes a finished page and answers its offset in the file.
    virtual std::uint32_t append(const std::uint8_t* page) = 0;
};

class StoreSink final : public PageSink {
  public:
    explicit StoreSink(NtxPageStore& store) : store_(store) {}
    std::uint32_t append(const std::uint8_t* page) override { return store_.appendBuiltPage(page); }

  private:
    NtxPageStore& store_;
};

// Pages of one subtree at consecutive places reserved in the file, written in large blocks.
class RangeSink final : public PageSink {
  public:
    RangeSink(NtxPageStore& store, std::uint32_t first) : store_(store), next_(first), flushed_(first) {}
    std::uint32_t append(const std::uint8_t* page) override {
        buffer_.insert(buffer_.end(), page, page + kPage);
        const std::uint32_t at = next_;
        next_ += kPage;
        if (buffer_.size() >= kBlockPages * kPage) flush();
        return at;
    }
    void flush() {
        if (buffer_.empty()) return;
        store_.writeBuiltPages(flushed_, buffer_.data(), buffer_.size() / kPage);
        flushed_ = next_;
        buffer_.clear();
    }

  private:
    NtxPageStore& store_;
    std::uint32_t next_, flushed_;
    std::vector<std::uint8_t> buffer_;
};

// The entries [first, first + count) of a stream that answers entryAt(), one after the other.
class RangeStream final : public EntryStream {
  public:
    RangeStream(const EntryStream& all, std::uint64_t first, std::uint64_t count)
        : all_(all), at_(first), end_(first + count) {}
    std::uint64_t size() const override { return end_ - at_; }
    bool next(std::string_view& key, std::uint32_t& recno) override {
        if (at_ >= end_) return false;
        all_.entryAt(at_++, key, recno, scratch_);
        return true;
    }

  private:
    const EntryStream& all_;
    std::uint64_t at_, end_;
    std::string scratch_;
};

// Builds subtrees page by page: one page being filled per height.
class SubtreeWriter {
  public:
    SubtreeWriter(NtxPageStore& store, Shape& shape, int height)
        : store_(store), shape_(shape), levels_(std::size_t(height) + 1, std::vector<std::uint8_t>(kPage)) {}

    // Writes the subtree of `height` over the next `count` entries and answers its root's offset.
    std::uint32_t build(int height, std::uint64_t count, EntryStream& entries, PageSink& sink) {
        NtxPage page(levels_[std::size_t(height)].data(), store_.maxItems(), store_.keySize());
        page.init();
        std::string_view key;
        std::uint32_t recno = 0;
        if (height == 1) {
            for (std::uint64_t k = 0; k < count; ++k) {
                if (!entries.next(key, recno)) store_.corrupt("the sorted entries ended early");
                page.insert(int(k), key, recno, 0);
            }
            return sink.append(levels_[std::size_t(height)].data());
        }
        const Shape::Split s = shape_.split(height, count);
        for (std::uint64_t k = 0; k < s.children; ++k) {
            std::uint32_t child = build(height - 1, s.entriesOf(k), entries, sink);
            // The recursive call reused deeper level buffers only; this level's page is intact.
            NtxPage p(levels_[std::size_t(height)].data(), store_.maxItems(), store_.keySize());
            if (k + 1 < s.children) {
                if (!entries.next(key, recno)) store_.corrupt("the sorted entries ended early");
                p.insert(int(k), key, recno, child);
            } else {
                p.setChild(int(k), child);
            }
        }
        return sink.append(levels_[std::size_t(height)].data());
    }

  private:
    NtxPageStore& store_;
    Shape& shape_;
    std::vector<std::vector<std::uint8_t>> levels_;
};

// The plan of a build on several threads: the subtrees below the cut, each a task for a thread, and the
// pages above it, which the calling thread writes last. Places count pages from the first reserved one.
struct Plan {
    struct Task {
        int height;
        std::uint64_t count, firstEntry, firstPlace;
    };
    struct Top {
        std::uint64_t place;
        std::vector<std::uint64_t> separators;  // entry numbers between the children
        std::vector<std::uint64_t> children;    // places of the children's roots
    };
    std::vector<Task> tasks;
    std::vector<Top> tops;

    // Plans the subtree of `height` over the entries from `firstEntry` with its pages from `firstPlace`;
    // answers the place of its root. Subtrees `cut` levels down become tasks.
    std::uint64_t add(Shape& shape, int height, std::uint64_t count, std::uint64_t firstEntry,
                      std::uint64_t firstPlace, int cut) {
        if (cut == 0 || height == 1) {
            tasks.push_back({height, count, firstEntry, firstPlace});
            return firstPlace + shape.pages(height, count) - 1;
        }
        Top top;
        const Shape::Split s = shape.split(height, count);
        std::uint64_t entry = firstEntry, place = firstPlace;
        for (std::uint64_t k = 0; k < s.children; ++k) {
            const std::uint64_t n = s.entriesOf(k);
            const std::uint64_t root = add(shape, height - 1, n, entry, place, cut - 1);
            top.children.push_back(root);
            place = root + 1;
            entry += n;
            if (k + 1 < s.children) top.separators.push_back(entry++);
        }
        top.place = place;
        tops.push_back(std::move(top));
        return place;
    }
};

}  // namespace

void NtxBuilder::build(EntryStream& entries) {
    const std::uint64_t n = entries.size();
    store_.startBuild();
    if (n == 0) {
        store_.setRoot(NtxHeader::kPageSize);
        store_.finishBuild();
        return;
    }
    Shape shape(store_.maxItems());
    const int height = shape.heightFor(n);
    const int workers = entries.randomAccess() && n >= kLeastForThreads ? buildWorkers(n) : 1;
    if (workers > 1 && height > 1) {
        buildSideBySide(entries, height, workers);
        return;
    }
    SubtreeWriter writer(store_, shape, height);
    StoreSink sink(store_);
    store_.setRoot(writer.build(height, n, entries, sink));
    store_.finishBuild();
}

void NtxBuilder::buildSideBySide(EntryStream& entries, int height, int workers) {
    const std::uint64_t n = entries.size();
    Shape shape(store_.maxItems());
    // Cut where there are several subtrees for every thread, so that threads slowed down by others hold up
    // no one for long.
    int cut = 1;
    while (cut < height - 1 && n / (shape.capacity(height - cut) + 1) < std::uint64_t(workers) * 4) ++cut;
    Plan plan;
    const std::uint64_t rootPlace = plan.add(shape, height, n, 0, 0, cut);
    const std::uint32_t first = store_.reserveBuiltPages(rootPlace + 1);
    auto offsetOf = [&](std::uint64_t place) { return std::uint32_t(first + place * kPage); };

    std::atomic<std::size_t> nextTask{0};
    std::atomic<bool> failed{false};
    std::vector<std::function<void()>> jobs;
    for (int w = 0; w < workers; ++w) {
        jobs.push_back([&] {
            // A failing thread stops the others before their next subtree.
            const auto stopOthers = undoOnError([&failed] { failed = true; });
            SubtreeWriter writer(store_, shape, height);
            for (;;) {
                const std::size_t t = nextTask++;
                if (t >= plan.tasks.size() || failed) return;
                const Plan::Task& task = plan.tasks[t];
                RangeStream range(entries, task.firstEntry, task.count);
                RangeSink sink(store_, offsetOf(task.firstPlace));
                writer.build(task.height, task.count, range, sink);
                sink.flush();
            }
        });
    }
    runSideBySide(jobs);

    std::vector<std::uint8_t> bytes(kPage);
    std::string scratch;
    for (const Plan::Top& top : plan.tops) {
        NtxPage page(bytes.data(), store_.maxItems(), store_.keySize());
        page.init();
        for (std::size_t k = 0; k < top.children.size(); ++k) {
            if (k < top.separators.size()) {
                std::string_view key;
                std::uint32_t recno = 0;
                entries.entryAt(top.separators[k], key, recno, scratch);
                page.insert(int(k), key, recno, offsetOf(top.children[k]));
            } else {
                page.setChild(int(k), offsetOf(top.children[k]));
            }
        }
        store_.writeBuiltPages(offsetOf(top.place), bytes.data(), 1);
    }
    store_.setRoot(offsetOf(rootPlace));
    store_.finishBuild();
}

}  // namespace xpp
