// Jobs of one build run side by side on threads of their own (orders sorted and written at once, order
// files copied while keys are evaluated).
#pragma once

#include <exception>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sys/error.h"

namespace xpp {

// Jobs started on threads of their own, ended by finish() (or, without a report, by the destructor). A
// run-time error raised in a job breaks there without a handler; finish() raises it on the calling thread.
class SideJobs {
  public:
    SideJobs() = default;
    ~SideJobs();
    SideJobs(const SideJobs&) = delete;
    SideJobs& operator=(const SideJobs&) = delete;

    void start(std::function<void()> job);
    // Waits for every job. Then the error of the first failing job (in the order started) is raised on the
    // calling thread through its handler, as if the job had run there; any other exception is thrown again
    // as it is.
    void finish();

  private:
    struct Job {
        std::exception_ptr failure;
        ErrorRef error;
    };
    void join();
    std::vector<std::unique_ptr<Job>> jobs_;
    std::vector<std::thread> threads_;
};

// Runs each job on a thread of its own (SideJobs) and finishes them; with one job, on the calling thread.
void runSideBySide(const std::vector<std::function<void()>>& jobs);

}  // namespace xpp
