// Small guards of the order layer: an access (lock and consistent view) to an order file, and the area
// made current while its keys are evaluated.
#pragma once

#include "platform/dbe/order_file.h"
#include "platform/dbe/work_area.h"
#include "platform/dbe/work_areas.h"

namespace xpp {

// beginAccess on construction, endAccess on destruction (which may raise when the file cannot be written,
// unless an error is already unwinding).
class OrderAccess {
  public:
    OrderAccess(OrderFile& f, bool write) : f_(f) { f_.beginAccess(write); }
    ~OrderAccess() noexcept(false) { f_.endAccess(); }
    OrderAccess(const OrderAccess&) = delete;
    OrderAccess& operator=(const OrderAccess&) = delete;

  private:
    OrderFile& f_;
};

// Makes `area` the thread's current area for the guard's life (expressions read fields of the current area).
class CurrentArea {
  public:
    explicit CurrentArea(WorkArea& area)
        : areas_(WorkAreas::forThisThread()), saved_(areas_.currentNumber()) {
        if (saved_ != area.number()) areas_.select(area.number());
    }
    ~CurrentArea() {
        if (areas_.currentNumber() != saved_) areas_.select(saved_);
    }
    CurrentArea(const CurrentArea&) = delete;
    CurrentArea& operator=(const CurrentArea&) = delete;

  private:
    WorkAreas& areas_;
    int saved_;
};

}  // namespace xpp
