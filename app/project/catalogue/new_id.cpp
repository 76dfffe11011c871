#include "app/project/catalogue/new_id.h"

#include <algorithm>

#include "app/common/app_clock.h"
#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

namespace {
constexpr int kMaxRefusals = 100;
constexpr int kPauseHundredths = 10;
}  // namespace

namespace {

// The highest number among the IDs of the PROJECT rows; 0 when PROJECT is not open or has none.
double HighestProjectID() {
    if (xpp::select("PROJECT") == 0) return 0;
    AreaScope project("PROJECT");
    // The project window bound to PROJECT is not told of the walk: it comes back to its row.
    xpp::dbSuspendNotifications();
    const int order = xpp::ordNumber();
    const std::uint32_t rec = xpp::recNo();
    xpp::ordSetFocus(0);
    const int pos = xpp::fieldPos("ID");
    double highest = 0;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
        highest = std::max(highest, xpp::val(xpp::alltrim(xpp::fieldGet(pos).str())).num());
    xpp::ordSetFocus(order);
    xpp::dbGoto(rec);
    xpp::dbResumeNotifications();
    return highest;
}

}  // namespace

std::string NewID() {
    AreaScope settings("SETTINGS");
    // A record cut short is not written over: the counter it held is unknown.
    if (!TableDamage("SETTINGS").empty()) return xpp::timeText();
    if (xpp::lastRec() == 0 && !xpp::dbAppend()) return xpp::timeText();
    xpp::dbGoto(1);
    int refusals = 0;
    while (!xpp::dbRLock(1)) {
        appClock()->pause(kPauseHundredths);
        if (++refusals > kMaxRefusals) return xpp::timeText();
    }
    const int pos = xpp::fieldPos("LASTID");
    // A counter behind the projects' IDs (a SETTINGS restored from an older backup) would hand out an ID a
    // project has: the count goes on from the highest.
    const double last = std::max(xpp::val(xpp::alltrim(xpp::fieldGet(pos).str())).num(), HighestProjectID());
    const std::string id = xpp::padl(xpp::alltrim(xpp::str(last + 1, 10, 0)), 10);
    xpp::fieldPut(pos, xpp::Value(id));
    xpp::dbUnlock();
    xpp::dbCommit();
    return id;
}

}  // namespace zy
