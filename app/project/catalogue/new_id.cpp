#include "app/project/catalogue/new_id.h"

#include "app/common/app_clock.h"
#include "app/common/area_scope.h"
#include "platform/dbe/dbe.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

namespace {
constexpr int kMaxRefusals = 100;
constexpr int kPauseHundredths = 10;
}  // namespace

std::string NewID() {
    AreaScope settings("SETTINGS");
    if (xpp::lastRec() == 0 && !xpp::dbAppend()) return xpp::timeText();
    xpp::dbGoto(1);
    int refusals = 0;
    while (!xpp::dbRLock(1)) {
        appClock()->pause(kPauseHundredths);
        if (++refusals > kMaxRefusals) return xpp::timeText();
    }
    const int pos = xpp::fieldPos("LASTID");
    const double last = xpp::val(xpp::alltrim(xpp::fieldGet(pos).str())).num();
    const std::string id = xpp::padl(xpp::alltrim(xpp::str(last + 1, 10, 0)), 10);
    xpp::fieldPut(pos, xpp::Value(id));
    xpp::dbUnlock();
    xpp::dbCommit();
    return id;
}

}  // namespace zy
