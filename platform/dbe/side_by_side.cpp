#include "platform/dbe/side_by_side.h"

#include <exception>
#include <thread>

#include "platform/sys/error.h"
#include "platform/sys/thread_id.h"

namespace xpp {

void runSideBySide(const std::vector<std::function<void()>>& jobs) {
    if (jobs.size() == 1) {
        jobs.front()();
        return;
    }
    std::vector<std::exception_ptr> failures(jobs.size());
    std::vector<ErrorRef> errors(jobs.size());
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < jobs.size(); ++i)
            threads.emplace_back([&, i] {
                // Errors break out to here: the calling thread raises them to its own handler.
                errorBlock(Value());
                try {
                    jobs[i]();
                } catch (const BreakException& b) {
                    errors[i] = b.value().as<Error>();
                    if (!errors[i]) failures[i] = std::current_exception();
                } catch (...) {
                    failures[i] = std::current_exception();
                }
            });
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (errors[i]) {
            errors[i]->tries = 0;
            errors[i]->thread = threadId();
            raiseFatal(errors[i]);
        }
        if (failures[i]) std::rethrow_exception(failures[i]);
    }
}

}  // namespace xpp
