// A release that runs when a span ends, on every way out (return, break, a raised error).
#pragma once

#include <utility>

namespace xpp {

// Runs `release` when the object ends, unless keep() was called: for what a span takes (a lock range, a
// half-made file) that it hands on when it succeeds and gives back when it fails. REQUIRES: `release`
// raises nothing.
template <class F>
class ReleaseAtEnd {
  public:
    explicit ReleaseAtEnd(F release) : release_(std::move(release)) {}
    ~ReleaseAtEnd() {
        if (armed_) release_();
    }
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;

    // What was taken stays taken: the span hands it on.
    void keep() { armed_ = false; }

  private:
    F release_;
    bool armed_ = true;
};

}  // namespace xpp
