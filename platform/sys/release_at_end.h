// A release that runs when a span ends, on every way out (return, break, a raised error).
#pragma once

#include <exception>
#include <utility>

namespace xpp {

// Runs `release` when the object ends, unless keep() was called: for what a span takes (a lock range, a
// half-made file) that it hands on when it succeeds and gives back when it fails. REQUIRES: `release`
// raises nothing.
//
// Made by undoOnError(), it runs only when a raised error or a break leaves the span: for what a span must
// put back when it fails (a file half written, a state it changed). Such an undo may raise: its error is
// dropped, as the error that ends the span is the first one and the one the user must hear.
template <class F>
class ReleaseAtEnd {
  public:
    explicit ReleaseAtEnd(F release) : release_(std::move(release)) {}
    ~ReleaseAtEnd() {
        if (!armed_) return;
        if (!onErrorOnly_) {
            release_();
            return;
        }
        if (std::uncaught_exceptions() <= errorsBefore_) return;  // the span ended without an error
        try {
            release_();
        } catch (...) {
            // The error that ends the span is the one reported; the undo's own adds nothing for the user.
        }
    }
    ReleaseAtEnd(const ReleaseAtEnd&) = delete;
    ReleaseAtEnd& operator=(const ReleaseAtEnd&) = delete;

    // What was taken stays taken: the span hands it on.
    void keep() { armed_ = false; }

    template <class G>
    friend ReleaseAtEnd<G> undoOnError(G undo);

  private:
    struct OnError {};
    ReleaseAtEnd(OnError, F undo)
        : release_(std::move(undo)), onErrorOnly_(true), errorsBefore_(std::uncaught_exceptions()) {}

    F release_;
    bool armed_ = true;
    bool onErrorOnly_ = false;
    int errorsBefore_ = 0;
};

// A guard that runs `undo` when a raised error or a break leaves the span it is made in, and not when the
// span ends otherwise (see ReleaseAtEnd).
template <class G>
ReleaseAtEnd<G> undoOnError(G undo) {
    return ReleaseAtEnd<G>(typename ReleaseAtEnd<G>::OnError{}, std::move(undo));
}

}  // namespace xpp
