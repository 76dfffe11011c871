// What the process holds now, for tests that open and close windows many times and check that nothing
// piles up: heap in use, live widgets, threads and open files. Counts are exact; the heap figure moves a
// little with the allocator's caches, so a check of it needs a tolerance.
#pragma once

#include <cstddef>
#include <string>

namespace xpp::test {

struct ProcessHoldings {
    std::size_t heapBytes = 0;  // bytes the allocator has handed out and not had back (all arenas)
    int widgets = 0;            // live Qt widgets of the program
    int threads = 0;            // threads of the process
    int openFiles = 0;          // open file descriptors of the process

    // This one against `base`, one line: "heap +123456 bytes, widgets +2, threads 0, open files 0".
    std::string since(const ProcessHoldings& base) const;
};

// What the process holds now. Widgets the GUI thread has been asked to delete are deleted first, and the
// idle threads of Qt's own pool ended.
ProcessHoldings processHoldings();

}  // namespace xpp::test
