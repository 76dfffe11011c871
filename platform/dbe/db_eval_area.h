// Helpers shared by the functions that walk or link work areas (filters, DBEVAL, locate, relations,
// import and export): making an area current for the time a block runs, noticing that a block closed an
// area, evaluating conditions, and per-area state kept beside the work area.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "platform/dbe/work_area.h"
#include "platform/dbe/work_areas.h"
#include "platform/value/value.h"

namespace xpp {

// Reselects, on destruction, the area that was current when it was made.
class AreaSelection {
  public:
    AreaSelection() : saved_(WorkAreas::forThisThread().currentNumber()) {}
    ~AreaSelection() { WorkAreas::forThisThread().select(saved_); }
    AreaSelection(const AreaSelection&) = delete;
    AreaSelection& operator=(const AreaSelection&) = delete;
    int saved() const { return saved_; }

  private:
    int saved_;
};

// A work area remembered across code that may close it (blocks, relations).
class AreaRef {
  public:
    AreaRef() = default;
    explicit AreaRef(WorkArea& a) : area_(&a), serial_(a.serial()), number_(a.number()) {}
    // The area while it is still open as the same opening; nullptr after it closed. `areas`: the calling
    // thread's, for callers that looked them up once.
    WorkArea* get(WorkAreas& areas) const { return area_ ? areas.bySerial(area_, serial_) : nullptr; }
    WorkArea* get() const { return get(WorkAreas::forThisThread()); }
    std::uint64_t serial() const { return serial_; }
    int number() const { return number_; }

  private:
    WorkArea* area_ = nullptr;
    std::uint64_t serial_ = 0;
    int number_ = 0;
};

// Makes `area` current (it must be open in the calling thread, whose areas are `areas`).
inline void makeCurrent(WorkAreas& areas, const WorkArea& area) {
    if (areas.currentNumber() != area.number()) areas.select(area.number());
}
inline void makeCurrent(const WorkArea& area) {
    makeCurrent(WorkAreas::forThisThread(), area);
}

// The calling thread's current area; raises genCode 68 naming `operation` when it is not in use.
WorkArea& needArea(const char* operation);

// Evaluates a condition block and answers its logical result. A result that is not logical raises a
// run-time error (genCode 2) naming `operation`.
bool evalCondition(const Value& block, std::string_view operation);

// True for NIL; raises genCode 2 naming `operation` for a value that is neither NIL nor a block.
bool absentBlock(const Value& v, std::string_view operation);

// State kept per opening of a work area of the calling thread; entries of closed areas are dropped when
// the map is next changed. Each user keeps its own map in a thread_local.
template <class T>
class AreaStateMap {
  public:
    T* find(const WorkArea& a) {
        auto it = map_.find(a.serial());
        return it == map_.end() ? nullptr : &it->second;
    }
    T& at(const WorkArea& a) {
        purge();
        return map_[a.serial()];
    }
    void erase(const WorkArea& a) { map_.erase(a.serial()); }

  private:
    void purge() {
        std::map<std::uint64_t, bool> open;
        for (WorkArea* w : WorkAreas::forThisThread().inUse()) open[w->serial()] = true;
        for (auto it = map_.begin(); it != map_.end();)
            it = open.count(it->first) ? std::next(it) : map_.erase(it);
    }
    std::map<std::uint64_t, T> map_;
};

}  // namespace xpp
