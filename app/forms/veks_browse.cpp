#include "app/forms/veks_browse.h"

#include "app/common/area_scope.h"
#include "app/common/filter_guard.h"
#include "app/forms/suspended_notifications.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"

namespace zy {

namespace {
// Clears a flag for a span and sets it again afterwards (when `restore`).
class FlagSpan {
  public:
    explicit FlagSpan(bool& flag, bool restore = true) : flag_(flag), restore_(restore) { flag_ = false; }
    ~FlagSpan() {
        if (restore_) flag_ = true;
    }
    FlagSpan(const FlagSpan&) = delete;
    FlagSpan& operator=(const FlagSpan&) = delete;

  private:
    bool& flag_;
    bool restore_;
};
}  // namespace

template <class F>
auto VeksBrowse::quietly(F&& fn) {
    AreaScope area(DBArea);
    SuspendedNotifications quiet;
    FlagSpan ownMove(NotifyToggal);
    return fn();
}

VeksBrowse::VeksBrowse(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos, xpp::Size aSize)
    : XbpBrowse(std::move(oParent), std::move(oOwner), aPos, aSize), DBArea(xpp::alias()) {
    // The blocks live in the browse itself, so capturing `this` cannot outlive it.
    // Each move stops at a record where the area's filter fails and removes it (FilterGuarded).
    skipBlock = xpp::makeBlock([this](std::span<const xpp::Value> a) {
        const long n = a.empty() || !a[0].isNumber() ? 1 : long(a[0].num());
        AreaScope area(DBArea);
        return FilterGuarded(xpp::Value(0), [this, n] { return xpp::Value(Skipper(n)); });
    });
    goTopBlock = xpp::makeBlock([this](std::span<const xpp::Value>) {
        return quietly([] {
            return FilterGuarded({}, [] {
                xpp::dbGoTop();
                return xpp::Value();
            });
        });
    });
    goBottomBlock = xpp::makeBlock([this](std::span<const xpp::Value>) {
        return quietly([] {
            return FilterGuarded({}, [] {
                xpp::dbGoBottom();
                return xpp::Value();
            });
        });
    });
    phyPosBlock = xpp::makeBlock([this](std::span<const xpp::Value>) {
        AreaScope area(DBArea);
        return xpp::Value(xpp::recNo());
    });
    posBlock = xpp::makeBlock([this](std::span<const xpp::Value>) {
        AreaScope area(DBArea);
        return xpp::Value(xpp::dbPosition());
    });
    // Going to a position does not suspend the area's notifications: the other clients hear of the move.
    goPosBlock = xpp::makeBlock([this](std::span<const xpp::Value> a) {
        AreaScope area(DBArea);
        FlagSpan ownMove(NotifyToggal);
        const double n = a.empty() || !a[0].isNumber() ? 0.0 : a[0].num();
        return FilterGuarded({}, [n] {
            xpp::dbGoPosition(n);
            return xpp::Value();
        });
    });
    // Each move shows the records as the file holds them then: other programs write a shared table too.
    rereadBlock = xpp::makeBlock([this](std::span<const xpp::Value>) {
        AreaScope area(DBArea);
        xpp::dbRefresh();
        return xpp::Value();
    });
    lastPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(100); });
    firstPosBlock = xpp::makeBlock([](std::span<const xpp::Value>) { return xpp::Value(1); });
}

long VeksBrowse::Skipper(long n) {
    // Sets NotifyToggal back only when this call switched it off (skips made during a refresh keep it off).
    FlagSpan ownMove(NotifyToggal, NotifyToggal);
    AreaScope area(DBArea);
    SuspendedNotifications quiet;
    // The rows actually moved, also when the move ends at the beginning of the table: answering 0 there
    // would leave the browse on another record than the area's pointer.
    return xpp::dbSkipper(n);
}

VeksBrowse& VeksBrowse::RefreshAll() {
    quietly([this] {
        XbpBrowse::refreshAll();
        XbpBrowse::forceStable();
    });
    return *this;
}

void VeksBrowse::wheel(int nRows) {
    xpp::setAppFocus(self<VeksBrowse>());
    XbpBrowse::refreshAll();
    XbpBrowse::wheel(nRows);
}

VeksBrowse& VeksBrowse::Notify(int, const xpp::Value& mp1, const xpp::Value&) {
    AreaScope area(DBArea);
    SuspendedNotifications quiet;
    if (!NotifyToggal || !mp1.isNumber()) return *this;
    switch (int(mp1.num())) {
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
            RefreshAll();
            forceStable();
            break;
        default:
            break;
    }
    return *this;
}

}  // namespace zy
