// A watch over the long moves of the calling thread's work areas, so that a program can show their progress
// and let its user stop them: a move that passes over many records (skip, top, bottom and position under a
// filter or SET DELETED, seek and locate), and the passes of a pack and of an order rebuild before they write
// anything in place, tell the watch how many it passed, and end with ScanStopped when the watch answers that
// it must stop.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

namespace xpp {

// Raised by a move that its thread's watch stopped. The area stands on some record the move passed over,
// its notifications of the move's start sent and of its end not: the caller puts it back where it wants.
class ScanStopped : public std::exception {
  public:
    const char* what() const noexcept override { return "the scan was stopped"; }
};

// While it lives, the moves of the calling thread tell `watch` every ScanCounter::kEvery records they pass
// over, with that number, and stop (ScanStopped) when it answers false. Watches nest: the innermost is
// asked. A watch belongs to the thread that made it.
class ScanWatch {
  public:
    using Fn = std::function<bool(std::uint32_t passed)>;
    explicit ScanWatch(Fn watch);
    ~ScanWatch();
    ScanWatch(const ScanWatch&) = delete;
    ScanWatch& operator=(const ScanWatch&) = delete;

  private:
    friend class ScanCounter;
    friend class ScanRelay;
    // The innermost watch of the calling thread (null: none).
    static ScanWatch* current();
    // What the watch answers to `passed` records (true: go on).
    bool ask(std::uint32_t passed) const { return !watch_ || watch_(passed); }
    Fn watch_;
    ScanWatch* outer_;
};

// Whether a watch of the calling thread lives.
bool scanWatched();

// For the moves: counts the records a move passes over and asks the thread's watch, if any, every kEvery
// of them. Raises ScanStopped when the watch answers false.
class ScanCounter {
  public:
    static constexpr std::uint32_t kEvery = 1024;
    void passed() {
        if (++count_ == kEvery) report();
    }
    // `n` records at once (a block of them read or written in one piece): the watch is asked once for each
    // kEvery of them.
    void passed(std::uint32_t n) {
        while (n > 0) {
            const std::uint32_t step = n < kEvery - count_ ? n : kEvery - count_;
            count_ += step;
            n -= step;
            if (count_ == kEvery) report();
        }
    }

  private:
    void report();
    std::uint32_t count_ = 0;
};

}  // namespace xpp
