#include "app/project/catalogue/dup_rec.h"

#include "app/common/area_scope.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"

namespace zy {

namespace {

constexpr int kNameWidth = 20;

// Suspends the current area's notifications for the life of the object.
class NotificationsSuspended {
  public:
    NotificationsSuspended() { xpp::dbSuspendNotifications(); }
    ~NotificationsSuspended() { xpp::dbResumeNotifications(); }
    NotificationsSuspended(const NotificationsSuspended&) = delete;
    NotificationsSuspended& operator=(const NotificationsSuspended&) = delete;
};

// Puts back the controlling order and the record of the current area.
class PositionKept {
  public:
    PositionKept() : order_(xpp::ordNumber()), recno_(xpp::recNo()) {}
    ~PositionKept() {
        xpp::ordSetFocus(order_);
        xpp::dbGoto(recno_);
    }
    PositionKept(const PositionKept&) = delete;
    PositionKept& operator=(const PositionKept&) = delete;
    std::uint32_t recno() const { return recno_; }

  private:
    int order_;
    std::uint32_t recno_;
};

}  // namespace

bool CHKDupRec(const std::string& cAlias, const std::string& cStr) {
    AreaScope area(cAlias);
    NotificationsSuspended quiet;
    PositionKept kept;
    xpp::ordSetFocus("NAME");
    return xpp::dbSeek(xpp::Value(xpp::padr(cStr, kNameWidth))) && xpp::recNo() != kept.recno();
}

}  // namespace zy
