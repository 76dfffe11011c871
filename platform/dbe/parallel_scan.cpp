#include "platform/dbe/parallel_scan.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbe/record_view.h"
#include "platform/dbe/work_area.h"
#include "platform/dbe/work_areas.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"
#include "platform/value/settings.h"

namespace xpp {

namespace {

constexpr std::uint32_t kMostPerChunk = 16384;
constexpr std::size_t kMostChunkBytes = std::size_t(1) << 20;  // so that wide records take little memory
constexpr std::uint32_t kLeastPerChunk = 64;

// What the reading thread and the workers share, under `mutex`.
struct Shared {
    std::mutex mutex;
    std::condition_variable work;     // a chunk is queued, or the scan ends
    std::condition_variable settled;  // a chunk is done, a buffer free, or a worker ended
    std::deque<std::pair<std::size_t, std::size_t>> queue;  // (chunk, buffer)
    std::vector<std::size_t> freeBuffers;
    std::vector<unsigned char> done;
    std::uint64_t doneRecords = 0;
    int running = 0;
    bool closed = false;  // no more chunks come
    bool stop = false;    // a task failed: workers take no further chunk
};

}  // namespace

ParallelScan::ParallelScan(WorkArea& area, std::uint32_t first, std::uint32_t last, int workers)
    : area_(area), first_(first), last_(last), workers_(std::max(1, workers)) {
    const std::uint64_t records = last >= first ? std::uint64_t(last - first) + 1 : 0;
    // Several chunks per worker, so that a worker slowed down by others holds up no one for long.
    const std::uint64_t most = std::max<std::uint64_t>(
        kLeastPerChunk, std::min<std::uint64_t>(kMostPerChunk, kMostChunkBytes / area.layout().recordLength));
    chunkRecords_ = std::uint32_t(
        std::clamp<std::uint64_t>(records / (std::uint64_t(workers_) * 4), kLeastPerChunk, most));
    chunks_ = std::size_t((records + chunkRecords_ - 1) / chunkRecords_);
}

void ParallelScan::finishHere(const std::function<void(std::uint32_t)>& here) const {
    for (std::size_t c = 0; c < chunks_; ++c) {
        if (completed(c)) continue;
        const std::uint32_t from = chunkFirst(c);
        for (std::uint32_t r = from; r < from + chunkCount(c); ++r) here(r);
    }
}

std::uint32_t ParallelScan::chunkCount(std::size_t chunk) const {
    const std::uint32_t from = chunkFirst(chunk);
    return std::min(chunkRecords_, last_ - from + 1);
}

namespace {

// One run of a scan, in phases: start() the workers, feed() them chunks where they cannot read the table
// themselves, await() their end while reporting progress; done() tells which chunks completed. The destructor
// stops and joins the workers however the run ends.
class ChunkRun {
  public:
    ChunkRun(const ParallelScan& scan, WorkArea& area, std::uint32_t last, int workers,
             const std::function<void(std::uint32_t)>& progress)
        : scan_(scan),
          table_(area.data()),
          workers_(workers),
          recordLength_(table_.layout().recordLength),
          bufferBytes_(recordLength_ * scan.chunkCount(0)),
          progress_(progress),
          number_(area.number()),
          alias_(area.alias()),
          engine_(area.engineName()),
          fileName_(area.fileName()) {
        // Workers read their chunks themselves, each into a buffer of its own, where the table lets them (it
        // shows the last record that way now); else this thread reads the chunks into buffers that circulate.
        std::vector<char> probe(recordLength_);
        direct_ = table_.readRecordsConcurrently(last, 1, probe.data());
    }
    ~ChunkRun() {
        {
            std::lock_guard lock(s_.mutex);
            s_.closed = true;
        }
        s_.work.notify_all();
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }
    ChunkRun(const ChunkRun&) = delete;
    ChunkRun& operator=(const ChunkRun&) = delete;

    // Starts the workers, each with a view of its own and the calling thread's settings; each takes chunks
    // from the queue until it is closed and empty, or a task fails.
    void start(const ScanTaskFactory& make);
    // Where the workers cannot read the table: reads every chunk into a free buffer and queues it. Then
    // closes the queue.
    void feed();
    // Reports what the workers finish, every record once, until every worker ended.
    void await();
    // Makes the workers take no further chunk (the run is failing).
    void stop() {
        std::lock_guard lock(s_.mutex);
        s_.stop = true;
    }
    const std::vector<unsigned char>& done() const { return s_.done; }

  private:
    void worker(std::unique_ptr<RecordView> ownView, std::size_t ownBuffer, const ScanTaskFactory& make);
    // Reads (when direct) and shows chunk `chunk` in `view`, and runs the task on each record; false when a
    // read failed or the task raised.
    bool runChunk(std::size_t chunk, std::size_t buffer, RecordView& view, WorkArea& va, ScanTask& task);
    void report(std::uint64_t doneNow) {
        if (doneNow > reported_ && progress_) progress_(std::uint32_t(doneNow - reported_));
        reported_ = std::max(reported_, doneNow);
    }

    const ParallelScan& scan_;
    DataComponent& table_;
    int workers_;
    std::size_t recordLength_;
    std::size_t bufferBytes_;  // a chunk's records: the first chunk is the largest
    const std::function<void(std::uint32_t)>& progress_;
    // What the workers' areas are named after, read here.
    int number_;
    std::string alias_, engine_, fileName_;
    bool direct_ = false;
    std::vector<Value>
        settings_;  // the calling thread's, for the workers (every thread starts from defaults)
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::uint64_t reported_ = 0;
    Shared s_;
    std::vector<std::thread> threads_;  // last: joined before the rest goes
};

void ChunkRun::start(const ScanTaskFactory& make) {
    for (int n = 1; n < SET_COUNT; ++n) settings_.push_back(set(n));
    std::vector<std::unique_ptr<RecordView>> views;
    for (int i = 0; i < workers_; ++i) views.push_back(std::make_unique<RecordView>(table_));
    // Left unset: each is filled before it is read. A worker reading its own chunks makes its buffer itself,
    // so that the workers' first touches of that memory come at once rather than one after another here.
    buffers_.resize(std::size_t(workers_) * (direct_ ? 1 : 2) + (direct_ ? 0 : 1));
    if (!direct_)
        for (auto& b : buffers_) b = std::make_unique_for_overwrite<char[]>(bufferBytes_);
    s_.done.assign(scan_.chunks(), 0);
    if (direct_) {
        for (std::size_t c = 0; c < scan_.chunks(); ++c) s_.queue.emplace_back(c, 0);
        s_.closed = true;
    } else {
        for (std::size_t b = 0; b < buffers_.size(); ++b) s_.freeBuffers.push_back(b);
    }
    s_.running = workers_;
    for (int i = 0; i < workers_; ++i)
        threads_.emplace_back(&ChunkRun::worker, this, std::move(views[std::size_t(i)]),
                              direct_ ? std::size_t(i) : 0, std::cref(make));
}

void ChunkRun::worker(std::unique_ptr<RecordView> ownView, std::size_t ownBuffer,
                      const ScanTaskFactory& make) {
    for (int n = 1; n < SET_COUNT; ++n)
        if (!settings_[std::size_t(n - 1)].isNil()) storeSetting(n, settings_[std::size_t(n - 1)]);
    // Errors break out to the loop below: the calling thread raises them to its own handler.
    errorBlock(Value());
    WorkAreas& areas = WorkAreas::forThisThread();
    RecordView* view = ownView.get();
    std::unique_ptr<ScanTask> task;
    WorkArea* va = nullptr;
    try {
        va =
            &areas.place(std::make_unique<WorkArea>(number_, alias_, engine_, fileName_, std::move(ownView)));
        areas.select(number_);
        task = make(*va);
        if (direct_) buffers_[ownBuffer] = std::make_unique_for_overwrite<char[]>(bufferBytes_);
    } catch (...) {
        task.reset();
    }
    for (;;) {
        std::size_t chunk = 0, buffer = 0;
        {
            std::unique_lock lock(s_.mutex);
            if (!task) s_.stop = true;
            s_.work.wait(lock, [&] { return s_.stop || !s_.queue.empty() || s_.closed; });
            if (s_.stop || s_.queue.empty()) break;
            std::tie(chunk, buffer) = s_.queue.front();
            s_.queue.pop_front();
        }
        if (direct_) buffer = ownBuffer;
        const bool ok = runChunk(chunk, buffer, *view, *va, *task);
        {
            std::lock_guard lock(s_.mutex);
            if (!direct_) s_.freeBuffers.push_back(buffer);
            if (ok) {
                s_.done[chunk] = 1;
                s_.doneRecords += scan_.chunkCount(chunk);
            } else {
                s_.stop = true;
            }
        }
        if (!ok) s_.work.notify_all();
        s_.settled.notify_all();
    }
    try {
        task.reset();
        areas.close(number_);
    } catch (...) {
        // A view writes nothing: closing it has nothing to report.
    }
    {
        std::lock_guard lock(s_.mutex);
        --s_.running;
    }
    s_.settled.notify_all();
}

bool ChunkRun::runChunk(std::size_t chunk, std::size_t buffer, RecordView& view, WorkArea& va,
                        ScanTask& task) {
    const std::uint32_t from = scan_.chunkFirst(chunk), count = scan_.chunkCount(chunk);
    // A chunk the worker could not read stays incomplete: the calling thread reads it again and raises.
    bool ok = !direct_ || table_.readRecordsConcurrently(from, count, buffers_[buffer].get());
    view.show(from, count, buffers_[buffer].get());
    const bool bytes = task.readsBytes();
    const char* at = buffers_[buffer].get();
    try {
        for (std::uint32_t r = from; ok && r < from + count; ++r, at += recordLength_) {
            if (bytes && task.recordBytes(chunk, r, at)) continue;
            va.loadRecord(r);
            task.record(chunk, r, va);
        }
    } catch (...) {
        ok = false;
    }
    return ok;
}

void ChunkRun::feed() {
    for (std::size_t c = 0; c < (direct_ ? 0 : scan_.chunks()); ++c) {
        std::size_t buffer = 0;
        std::uint64_t doneNow = 0;
        {
            std::unique_lock lock(s_.mutex);
            s_.settled.wait(lock, [&] { return s_.stop || !s_.freeBuffers.empty() || s_.running == 0; });
            if (s_.stop || s_.running == 0) break;
            buffer = s_.freeBuffers.back();
            s_.freeBuffers.pop_back();
            doneNow = s_.doneRecords;
        }
        report(doneNow);
        const std::uint32_t from = scan_.chunkFirst(c), count = scan_.chunkCount(c);
        char* dst = buffers_[buffer].get();
        for (std::uint32_t r = from; r < from + count; ++r, dst += recordLength_) table_.readRecord(r, dst);
        {
            std::lock_guard lock(s_.mutex);
            s_.queue.emplace_back(c, buffer);
        }
        s_.work.notify_one();
    }
    {
        std::lock_guard lock(s_.mutex);
        s_.closed = true;
    }
    s_.work.notify_all();
}

void ChunkRun::await() {
    for (;;) {
        std::uint64_t doneNow = 0;
        bool finished = false;
        {
            std::unique_lock lock(s_.mutex);
            const std::uint64_t before = s_.doneRecords;
            s_.settled.wait(lock, [&] { return s_.running == 0 || s_.doneRecords != before; });
            doneNow = s_.doneRecords;
            finished = s_.running == 0;
        }
        report(doneNow);
        if (finished) break;
    }
}

}  // namespace

std::size_t ParallelScan::run(const ScanTaskFactory& make,
                              const std::function<void(std::uint32_t)>& progress) {
    done_.assign(chunks_, 0);
    if (chunks_ == 0) return 0;
    area_.writeThrough();
    ChunkRun scan(*this, area_, last_, int(std::min<std::size_t>(std::size_t(workers_), chunks_)), progress);
    scan.start(make);
    {
        const auto stop = undoOnError([&scan] { scan.stop(); });
        scan.feed();
        scan.await();
    }
    done_ = scan.done();
    for (std::size_t c = 0; c < chunks_; ++c)
        if (!done_[c]) return c;
    return chunks_;
}

}  // namespace xpp
