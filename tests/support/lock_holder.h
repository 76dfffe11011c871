// Another thread of the program that holds a lock on a table until told to let go, and a probe whether
// another thread could take a record lock now. Waits are bounded (a minute).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/dbe/dbe.h"
#include "platform/sys/signal.h"
#include "platform/sys/thread.h"

namespace zytest {

class LockHolder {
  public:
    enum Kind { Record, File, Exclusive };

    // Opens `file` in a thread of its own (shared, or exclusive for Exclusive), takes the lock (record
    // `recno` for Record, the file lock for File) and returns once it holds it.
    LockHolder(std::string file, Kind kind, std::uint32_t recno = 1) {
        thread_ = std::make_shared<xpp::Thread>();
        thread_->start([this, file, kind, recno] {
            const bool opened = xpp::dbUseArea(true, "DBFNTX", file, "HOLDER", kind != Exclusive, false);
            bool locked = opened;
            if (opened && kind == Record) locked = xpp::dbRLock(recno);
            if (opened && kind == File) locked = xpp::fLock();
            locked_ = locked;
            holding_.signal();
            release_.wait(6000);
            xpp::dbCloseAll();
            released_ = true;
            done_.signal();
        });
        holding_.wait(6000);
    }
    ~LockHolder() {
        release();
        thread_->synchronize(6000);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return locked_; }
    // Lets go of the lock (closing the table) and returns once it is free.
    void release() {
        if (released_) return;
        release_.signal();
        done_.wait(6000);
    }

    // Whether another thread can lock record `recno` of `file` now (it lets go at once).
    static bool othersCanLock(const std::string& file, std::uint32_t recno) {
        std::atomic<bool> ok{false};
        auto t = std::make_shared<xpp::Thread>();
        t->start([&] {
            if (xpp::dbUseArea(true, "DBFNTX", file, "PROBE", true, false)) ok = xpp::dbRLock(recno);
            xpp::dbCloseAll();
        });
        t->synchronize(6000);
        return ok;
    }

  private:
    std::shared_ptr<xpp::Thread> thread_;
    xpp::Signal holding_, release_, done_;
    std::atomic<bool> locked_{false}, released_{false};
};

}  // namespace zytest
