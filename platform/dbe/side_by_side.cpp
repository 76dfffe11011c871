/*
 * Runs jobs on separate threads and brings their failures back to the caller: start() gives each
 * job a slot that its thread fills, and finish() joins before it reads the slots, so they need no
 * lock.
 */
#include "platform/dbe/side_by_side.h"

#include "platform/sys/thread_id.h"

namespace xpp {

SideJobs::~SideJobs() {
    join();
}

void SideJobs::start(std::function<void()> job) {
    jobs_.push_back(std::make_unique<Job>());
    // The thread holds a pointer to the Job itself, which stays put when jobs_ grows and moves its
    // unique_ptrs.
    Job* j = jobs_.back().get();
    threads_.emplace_back([j, job = std::move(job)] {
        // Errors break out to here: the calling thread raises them to its own handler.
        errorBlock(Value());
        try {
            job();
        } catch (const BreakException& b) {
            j->error = b.value().as<Error>();
            if (!j->error) j->failure = std::current_exception();
        } catch (...) {
            j->failure = std::current_exception();
        }
    });
}

void SideJobs::join() {
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

void SideJobs::finish() {
    join();
    // Raising leaves the loop early; with the list moved out first, jobs_ is already empty and the
    // later jobs' errors are dropped.
    std::vector<std::unique_ptr<Job>> jobs = std::move(jobs_);
    jobs_.clear();
    for (auto& j : jobs) {
        if (j->error) {
            j->error->tries = 0;
            j->error->thread = threadId();
            raiseFatal(j->error);
        }
        if (j->failure) std::rethrow_exception(j->failure);
    }
}

void runSideBySide(const std::vector<std::function<void()>>& jobs) {
    if (jobs.size() == 1) {
        jobs.front()();
        return;
    }
    SideJobs side;
    for (const auto& job : jobs) side.start(job);
    side.finish();
}

}  // namespace xpp
