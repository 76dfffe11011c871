// The locks a span takes in work areas, released when the span ends, on every way out.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace xpp {

class WorkArea;

// The locks that the caller took in the work area current when the object is made (the record `recno`; 0:
// every record and file lock of the area), or in every area of the calling thread (everyArea()). Unless
// commitUnlock() or unlock() released them, the object's end drops the change of a record that was not
// committed and releases the locks without writing anything, also when a raised error or a break ends the
// span. An area that holds none of them by then (released on the way, or closed) is left as it is.
class HeldLocks {
  public:
    explicit HeldLocks(std::uint32_t recno = 0);
    static HeldLocks everyArea();
    ~HeldLocks();
    HeldLocks(HeldLocks&&) = default;
    HeldLocks(const HeldLocks&) = delete;
    HeldLocks& operator=(const HeldLocks&) = delete;
    HeldLocks& operator=(HeldLocks&&) = delete;

    // DBCOMMIT of each held area, then DBUNLOCK (DBRUNLOCK of the record). When a commit raises, the locks
    // are released all the same (a refused record shows what the file holds) and the error goes on.
    void commitUnlock();
    // DBUNLOCK (DBRUNLOCK of the record) in each held area now.
    void unlock();

  private:
    struct NoArea {};
    explicit HeldLocks(NoArea) {}
    std::vector<WorkArea*> held() const;  // the held areas still open

    std::vector<std::pair<WorkArea*, std::uint64_t>> areas_;  // each with its serial
    std::uint32_t recno_ = 0;
};

}  // namespace xpp
