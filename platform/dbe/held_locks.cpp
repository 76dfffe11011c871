#include "platform/dbe/held_locks.h"

#include "platform/dbe/work_areas.h"
#include "platform/dbe/write_unit.h"

namespace xpp {

HeldLocks::HeldLocks(std::uint32_t recno) : recno_(recno) {
    if (WorkArea* w = WorkAreas::forThisThread().current()) areas_.emplace_back(w, w->serial());
}

HeldLocks HeldLocks::everyArea() {
    HeldLocks all{NoArea{}};
    for (WorkArea* w : WorkAreas::forThisThread().inUse()) all.areas_.emplace_back(w, w->serial());
    return all;
}

HeldLocks::~HeldLocks() {
    for (WorkArea* w : held()) {
        if (recno_ == 0 ? !w->holdsLocks() : !w->isLocked(recno_)) continue;  // released on the way
        try {
            // Whatever ended the span is what the user hears of: a record that cannot be read again here
            // breaks without reaching the handler, and its locks go all the same.
            HoldErrors hold;
            w->discardChanges();
        } catch (const BreakException&) {
            // Reported by the error that ended the span; the buffer is no longer marked changed.
        }
        w->releaseLocks(recno_);
    }
}

std::vector<WorkArea*> HeldLocks::held() const {
    std::vector<WorkArea*> open;
    for (const auto& [area, serial] : areas_)
        if (WorkArea* w = WorkAreas::forThisThread().bySerial(area, serial)) open.push_back(w);
    return open;
}

void HeldLocks::commitUnlock() {
    for (WorkArea* w : held()) w->commit();
    unlock();
}

void HeldLocks::unlock() {
    // A write-through that raises leaves the locks of that area and the ones after it to the object's end.
    while (!areas_.empty()) {
        if (WorkArea* w = WorkAreas::forThisThread().bySerial(areas_.front().first, areas_.front().second)) {
            if (recno_ == 0)
                w->unlockAll();
            else
                w->rUnlock(recno_);
        }
        areas_.erase(areas_.begin());
    }
}

}  // namespace xpp
