#include "platform/dbe/parallel_scan.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dbe/record_view.h"
#include "platform/dbe/work_area.h"
#include "platform/dbe/work_areas.h"
#include "platform/sys/error.h"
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

std::uint32_t ParallelScan::chunkCount(std::size_t chunk) const {
    const std::uint32_t from = chunkFirst(chunk);
    return std::min(chunkRecords_, last_ - from + 1);
}

std::size_t ParallelScan::run(const ScanTaskFactory& make,
                              const std::function<void(std::uint32_t)>& progress) {
    done_.assign(chunks_, 0);
    if (chunks_ == 0) return 0;
    area_.writeThrough();
    DataComponent& table = area_.data();
    const std::size_t recordLength = table.layout().recordLength;

    // The calling thread's settings, for the workers (every thread starts from the defaults).
    std::vector<Value> settings;
    for (int n = 1; n < SET_COUNT; ++n) settings.push_back(set(n));

    const int workers = int(std::min<std::size_t>(std::size_t(workers_), chunks_));
    std::vector<std::unique_ptr<RecordView>> views;
    for (int i = 0; i < workers; ++i) views.push_back(std::make_unique<RecordView>(table));
    // Workers read their chunks themselves, each into a buffer of its own, where the table lets them (it
    // shows the last record that way now); else this thread reads the chunks into buffers that circulate.
    std::vector<char> probe(recordLength);
    const bool direct = table.readRecordsConcurrently(last_, 1, probe.data());
    // Left unset: each is filled before it is read. A worker reading its own chunks makes its buffer itself,
    // so that the workers' first touches of that memory come at once rather than one after another here.
    const std::size_t bufferBytes = recordLength * chunkRecords_;
    std::vector<std::unique_ptr<char[]>> buffers(std::size_t(workers) * (direct ? 1 : 2) + (direct ? 0 : 1));
    if (!direct)
        for (auto& b : buffers) b = std::make_unique_for_overwrite<char[]>(bufferBytes);

    Shared s;
    s.done.assign(chunks_, 0);
    if (direct) {
        for (std::size_t c = 0; c < chunks_; ++c) s.queue.emplace_back(c, 0);
        s.closed = true;
    } else {
        for (std::size_t b = 0; b < buffers.size(); ++b) s.freeBuffers.push_back(b);
    }
    s.running = workers;

    const int number = area_.number();
    const std::string alias = area_.alias(), engine = area_.engineName(), fileName = area_.fileName();
    auto workerMain = [&](std::unique_ptr<RecordView> ownView, std::size_t ownBuffer) {
        for (int n = 1; n < SET_COUNT; ++n)
            if (!settings[std::size_t(n - 1)].isNil()) storeSetting(n, settings[std::size_t(n - 1)]);
        // Errors break out to the loop below: the calling thread raises them to its own handler.
        errorBlock(Value());
        WorkAreas& areas = WorkAreas::forThisThread();
        RecordView* view = ownView.get();
        std::unique_ptr<ScanTask> task;
        WorkArea* va = nullptr;
        try {
            va =
                &areas.place(std::make_unique<WorkArea>(number, alias, engine, fileName, std::move(ownView)));
            areas.select(number);
            task = make(*va);
            if (direct) buffers[ownBuffer] = std::make_unique_for_overwrite<char[]>(bufferBytes);
        } catch (...) {
            task.reset();
        }
        for (;;) {
            std::size_t chunk = 0, buffer = 0;
            {
                std::unique_lock lock(s.mutex);
                if (!task) s.stop = true;
                s.work.wait(lock, [&] { return s.stop || !s.queue.empty() || s.closed; });
                if (s.stop || s.queue.empty()) break;
                std::tie(chunk, buffer) = s.queue.front();
                s.queue.pop_front();
            }
            const std::uint32_t from = chunkFirst(chunk), count = chunkCount(chunk);
            if (direct) buffer = ownBuffer;
            // A chunk the worker could not read stays incomplete: this thread reads it again and raises.
            bool ok = !direct || table.readRecordsConcurrently(from, count, buffers[buffer].get());
            view->show(from, count, buffers[buffer].get());
            try {
                for (std::uint32_t r = from; ok && r < from + count; ++r) {
                    va->loadRecord(r);
                    task->record(chunk, r, *va);
                }
            } catch (...) {
                ok = false;
            }
            {
                std::lock_guard lock(s.mutex);
                if (!direct) s.freeBuffers.push_back(buffer);
                if (ok) {
                    s.done[chunk] = 1;
                    s.doneRecords += count;
                } else {
                    s.stop = true;
                }
            }
            if (!ok) s.work.notify_all();
            s.settled.notify_all();
        }
        try {
            task.reset();
            areas.close(number);
        } catch (...) {
            // A view writes nothing: closing it has nothing to report.
        }
        {
            std::lock_guard lock(s.mutex);
            --s.running;
        }
        s.settled.notify_all();
    };

    std::vector<std::thread> threads;
    // Stops and joins the workers however the reading ends.
    struct Joiner {
        Shared& s;
        std::vector<std::thread>& threads;
        ~Joiner() {
            {
                std::lock_guard lock(s.mutex);
                s.closed = true;
            }
            s.work.notify_all();
            for (auto& t : threads)
                if (t.joinable()) t.join();
        }
    } joiner{s, threads};
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(workerMain, std::move(views[std::size_t(i)]), direct ? std::size_t(i) : 0);

    std::uint64_t reported = 0;
    auto report = [&](std::uint64_t doneNow) {
        if (doneNow > reported && progress) progress(std::uint32_t(doneNow - reported));
        reported = std::max(reported, doneNow);
    };
    try {
        for (std::size_t c = 0; c < (direct ? 0 : chunks_); ++c) {
            std::size_t buffer = 0;
            std::uint64_t doneNow = 0;
            {
                std::unique_lock lock(s.mutex);
                s.settled.wait(lock, [&] { return s.stop || !s.freeBuffers.empty() || s.running == 0; });
                if (s.stop || s.running == 0) break;
                buffer = s.freeBuffers.back();
                s.freeBuffers.pop_back();
                doneNow = s.doneRecords;
            }
            report(doneNow);
            const std::uint32_t from = chunkFirst(c), count = chunkCount(c);
            char* dst = buffers[buffer].get();
            for (std::uint32_t r = from; r < from + count; ++r, dst += recordLength) table.readRecord(r, dst);
            {
                std::lock_guard lock(s.mutex);
                s.queue.emplace_back(c, buffer);
            }
            s.work.notify_one();
        }
        {
            std::lock_guard lock(s.mutex);
            s.closed = true;
        }
        s.work.notify_all();
        // What the workers finish is reported here, every record once.
        for (;;) {
            std::uint64_t doneNow = 0;
            bool finished = false;
            {
                std::unique_lock lock(s.mutex);
                const std::uint64_t before = s.doneRecords;
                s.settled.wait(lock, [&] { return s.running == 0 || s.doneRecords != before; });
                doneNow = s.doneRecords;
                finished = s.running == 0;
            }
            report(doneNow);
            if (finished) break;
        }
    } catch (...) {
        std::lock_guard lock(s.mutex);
        s.stop = true;
        throw;
    }
    done_ = s.done;
    for (std::size_t c = 0; c < chunks_; ++c)
        if (!done_[c]) return c;
    return chunks_;
}

}  // namespace xpp
