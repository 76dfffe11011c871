// Evaluation over the records of a work area on several threads at once, in blocks of records (chunks). Each
// worker reads its chunks itself where the table can be read from several threads at once (else the area's
// own thread reads them and hands each to a worker) and shows each to a work area of its own
// (a RecordView with the area's number, alias and layout, under the calling thread's settings and no error
// handler) and runs its task on every record. Workers share nothing mutable with each other or the
// evaluator of the calling thread: each task brings its own compiled expressions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace xpp {

class WorkArea;

// What one worker does with the records shown to it.
class ScanTask {
  public:
    virtual ~ScanTask() = default;
    // Record `recno` of chunk `chunk` is loaded in `view`, which is the worker's current area.
    virtual void record(std::size_t chunk, std::uint32_t recno, WorkArea& view) = 0;
    // A task that may do its work from the record's bytes alone (readsBytes()) is handed them first, the
    // view left where it is; it answers false to have the record loaded in the view and given to record(),
    // which then does the whole of that record's work again.
    virtual bool readsBytes() const { return false; }
    virtual bool recordBytes(std::size_t chunk, std::uint32_t recno, const char* bytes) {
        (void)chunk;
        (void)recno;
        (void)bytes;
        return false;
    }
};

// Makes a worker's task on the worker's thread (so that what it compiles belongs to that thread).
using ScanTaskFactory = std::function<std::unique_ptr<ScanTask>(WorkArea& view)>;

class ParallelScan {
  public:
    // The records [first, last] of `area` in chunks, for `workers` threads.
    ParallelScan(WorkArea& area, std::uint32_t first, std::uint32_t last, int workers);

    std::size_t chunks() const { return chunks_; }
    std::uint32_t chunkFirst(std::size_t chunk) const {
        return first_ + std::uint32_t(chunk) * chunkRecords_;
    }
    std::uint32_t chunkCount(std::size_t chunk) const;

    // Runs the tasks over every chunk and answers the first chunk that did not complete (chunks() when all
    // did). A task that raises (or throws) leaves its chunk incomplete and stops the other workers as soon
    // as they finish their chunks; nothing is raised here for it, and the caller evaluates the incomplete
    // chunks itself, so that the error reaches its own handler as it would without workers. `progress(n)`
    // is called on this thread whenever n more records are done, every record once. A failure to read the
    // table raises after every worker stopped.
    std::size_t run(const ScanTaskFactory& make, const std::function<void(std::uint32_t)>& progress);
    // After run(): whether the tasks completed `chunk`.
    bool completed(std::size_t chunk) const { return chunk < done_.size() && done_[chunk]; }
    // After run(): calls `here(r)` on this thread, in record order, for every record of the chunks the tasks
    // left (a chunk whose evaluation raised, and those after it), so that an error reaches this thread's
    // handler at the record it belongs to.
    void finishHere(const std::function<void(std::uint32_t)>& here) const;

  private:
    WorkArea& area_;
    std::uint32_t first_, last_;
    int workers_;
    std::uint32_t chunkRecords_;
    std::size_t chunks_;
    std::vector<unsigned char> done_;
};

}  // namespace xpp
