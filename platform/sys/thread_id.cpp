#include "platform/sys/thread_id.h"

#include <atomic>

namespace xpp {

namespace {
std::atomic<int> gNextThreadId{1};  // program-wide counter of thread numbers
thread_local int tThreadId = 0;
}  // namespace

int threadId() {
    if (tThreadId == 0) tThreadId = gNextThreadId.fetch_add(1);
    return tThreadId;
}

int reserveThreadId() { return gNextThreadId.fetch_add(1); }

void adoptThreadId(int id) { tThreadId = id; }

}  // namespace xpp
