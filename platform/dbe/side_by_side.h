// Jobs of one build run side by side on threads of their own (orders sorted and written at once).
#pragma once

#include <functional>
#include <vector>

namespace xpp {

// Runs each job on a thread of its own and waits for all of them. A run-time error raised in a job breaks
// there without a handler; once every job ended, the error of the first failing job (in the order given)
// is raised on the calling thread through its handler, as if the job had run there; any other exception
// is thrown again as it is. With one job, it runs on the calling thread.
void runSideBySide(const std::vector<std::function<void()>>& jobs);

}  // namespace xpp
