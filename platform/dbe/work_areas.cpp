#include "platform/dbe/work_areas.h"

#include "platform/dbe/area_data_access.h"
#include "platform/dbe/write_unit.h"
#include "platform/macro/data_access.h"
#include "platform/sys/program_exit.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/settings.h"

#include <algorithm>
#include <mutex>

namespace xpp {

namespace {

// Program-wide by nature: every thread's area set, so that the exit procedure can close them all. Never
// destroyed: a thread that is still ending while the program exits takes its set out of it afterwards.
struct AllSets {
    std::mutex mutex;
    std::vector<WorkAreas*> sets;
};
AllSets& allSets() {
    static AllSets* const registry = new AllSets;
    return *registry;
}

// Per thread: the area set that this thread closes on another thread's behalf (the exit procedure), so
// that the key expressions evaluated while the records are written see the areas they belong to.
thread_local WorkAreas* actingFor = nullptr;

void closeEveryThreadsAreas(const ProgramExit& how) {
    std::vector<WorkAreas*> sets;
    {
        std::lock_guard lock(allSets().mutex);
        sets = allSets().sets;
    }
    for (WorkAreas* s : sets) s->closeAtExit(how.afterError);
}

}  // namespace

WorkAreas::WorkAreas() {
    // Closing the areas at the thread's end writes records: what a write needs must outlive this set.
    prepareWriteUnits();
    std::lock_guard lock(allSets().mutex);
    allSets().sets.push_back(this);
}

void WorkAreas::closeAtExit(bool discardChanges) {
    const ReleaseAtEnd acting([saved = actingFor] { actingFor = saved; });
    actingFor = this;
    for (WorkArea* a : inUse()) {
        try {
            if (discardChanges) a->discardChanges();
            a->close();
        } catch (...) {
            outErr("Error while closing work area " + a->alias() + "\n");
        }
    }
}

WorkAreas& WorkAreas::forThisThread() {
    static const bool registered = [] {
        if (!dataAccess()) setDataAccess(&areaDataAccess());
        atProgramExit(closeEveryThreadsAreas);
        return true;
    }();
    (void)registered;
    thread_local WorkAreas areas;
    return actingFor ? *actingFor : areas;
}

WorkAreas::~WorkAreas() {
    {
        auto& all = allSets();
        std::lock_guard lock(all.mutex);
        all.sets.erase(std::remove(all.sets.begin(), all.sets.end(), this), all.sets.end());
    }
    try {
        closeAll();
    } catch (...) {
        outErr("Error while closing the work areas of a thread\n");
    }
}

WorkArea* WorkAreas::area(int n) const {
    auto it = areas_.find(n);
    return it == areas_.end() ? nullptr : it->second.get();
}

void WorkAreas::select(int n) {
    current_ = n <= 0 ? lowestFree() : n;
    currentKnown_ = false;
}

int WorkAreas::lowestFree() const {
    int n = 1;
    while (areas_.count(n)) ++n;
    return n;
}

WorkArea* WorkAreas::byAlias(std::string_view alias) const {
    while (!alias.empty() && alias.back() == ' ') alias.remove_suffix(1);
    for (const auto& [n, a] : areas_)
        if (equalsIgnoreCase(a->alias(), alias)) return a.get();
    return nullptr;
}

WorkArea* WorkAreas::bySerial(const void* area, std::uint64_t serial) const {
    for (const auto& [n, a] : areas_)
        if (a.get() == area && a->serial() == serial) return a.get();
    return nullptr;
}

WorkArea& WorkAreas::place(std::unique_ptr<WorkArea> area) {
    int n = area->number();
    auto& slot = areas_[n];
    slot = std::move(area);
    currentKnown_ = false;
    return *slot;
}

void WorkAreas::close(int n) {
    auto it = areas_.find(n);
    if (it == areas_.end()) return;
    // The area stays in the list while it closes: writing its record evaluates the orders' keys on it.
    const ReleaseAtEnd release([this, n] {
        areas_.erase(n);
        currentKnown_ = false;
    });
    it->second->close();
}

void WorkAreas::closeAll() {
    // By hand: every area's close may raise; each is closed, and the first error goes on after the last.
    std::exception_ptr failure;
    while (!areas_.empty()) {
        try {
            close(areas_.begin()->first);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

std::vector<WorkArea*> WorkAreas::inUse() const {
    std::vector<WorkArea*> out;
    for (const auto& [n, a] : areas_) out.push_back(a.get());
    return out;
}

}  // namespace xpp
