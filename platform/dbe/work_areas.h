// The work areas of the calling thread: numbered from 1, the current (selected) one, NETERR().
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dbe/work_area.h"

namespace xpp {

class WorkAreas {
  public:
    // The calling thread's areas. The first use in the process also registers the engines' DataAccess for
    // the expression evaluator (when none is registered).
    static WorkAreas& forThisThread();
    ~WorkAreas();  // the thread's exit: commits and closes every area

    WorkArea* area(int n) const;  // nullptr when area n is not in use
    WorkArea* current() const {
        if (!currentKnown_) {
            currentArea_ = area(current_);
            currentKnown_ = true;
        }
        return currentArea_;
    }
    int currentNumber() const { return current_; }
    void select(int n);  // any number >= 1 (used or not); 0 selects the lowest free area
    int lowestFree() const;
    WorkArea* byAlias(std::string_view alias) const;  // case-blind
    WorkArea* bySerial(const void* area, std::uint64_t serial) const;
    // Puts an opened area in place (its number must be free).
    WorkArea& place(std::unique_ptr<WorkArea> area);
    // Closes area n (nothing when unused): its record is written and its orders maintained while it is still
    // in use; the area is freed even when closing raised.
    void close(int n);
    void closeAll();
    std::vector<WorkArea*> inUse() const;  // by number

    // The exit procedure: closes every area (after an error without writing the records' unsaved changes).
    // It may run in another thread than the areas' own: while it runs, that thread's forThisThread() is
    // this set, so that the orders' keys are evaluated on the areas they belong to.
    void closeAtExit(bool discardChanges);

    bool netErr() const { return netErr_; }
    void setNetErr(bool v) { netErr_ = v; }

  private:
    WorkAreas();
    std::map<int, std::unique_ptr<WorkArea>> areas_;
    int current_ = 1;
    // area(current_), kept from one call of current() to the next (every call of the db functions asks for
    // it) until the selection or the areas in use change.
    mutable WorkArea* currentArea_ = nullptr;
    mutable bool currentKnown_ = false;
    bool netErr_ = false;
};

}  // namespace xpp
