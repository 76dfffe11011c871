#include "support/gui_process_holdings.h"

#include <malloc.h>

#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer run-time's own count of the bytes its allocator has handed out and not had back.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <QApplication>
#include <QEvent>
#include <QThreadPool>
#include <QWidget>
#include <filesystem>

#include "platform/gui/gui_thread.h"

namespace xpp::test {

namespace {

int entriesOf(const char* folder) {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

std::string signedText(long long n) {
    return (n > 0 ? "+" : "") + std::to_string(n);
}

}  // namespace

std::string ProcessHoldings::since(const ProcessHoldings& base) const {
    return "heap " + signedText((long long)heapBytes - (long long)base.heapBytes) + " bytes, widgets " +
           signedText(widgets - base.widgets) + ", threads " + signedText(threads - base.threads) +
           ", open files " + signedText(openFiles - base.openFiles);
}

ProcessHoldings processHoldings() {
    ProcessHoldings h;
    runInGui([&] {
        // Widgets of destroyed windows go with the GUI thread's next turn of its loop: take that turn now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        h.widgets = int(QApplication::allWidgets().size());
    });
    // The threads of Qt's own pool (the toolkit's image work) come and go as they please: ended first.
    QThreadPool::globalInstance()->waitForDone();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator hands out the memory; the C library's figures stay still under it.
    h.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    h.heapBytes = m.uordblks + m.hblkhd;
#endif
    h.threads = entriesOf("/proc/self/task");
    h.openFiles = entriesOf("/proc/self/fd") - 1;  // the listing's own descriptor
    return h;
}

}  // namespace xpp::test
