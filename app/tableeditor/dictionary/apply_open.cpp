#include "app/tableeditor/dictionary/apply_open.h"

#include "app/common/area_scope.h"
#include "app/common/error_text.h"
#include "app/common/net_use.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"

namespace zy {

bool OpenApplyTable(const std::string& file, bool exclusive, const std::string& engine,
                    std::string& failure) {
    if (FileInUse(file)) {
        failure = "Error opening file: (" + xpp::shownDiskName(file) + " is open in this editor)";
        return false;
    }
    xpp::netErr(false);
    if (TableAlias(file).empty()) {
        // A temporary table ("CUST~.DBF") makes no alias: it gets one of its own.
        xpp::HoldErrors breakOnError;
        try {
            if (xpp::dbUseArea(true, engine, file, UniqueAlias("APPLYTABLE"), !exclusive, false) &&
                xpp::used())
                return true;
        } catch (const xpp::BreakException& b) {
            if (const auto e = b.value().as<xpp::Error>()) {
                failure = "Error opening file: (" + ErrorText(*e) + ")";
                return false;
            }
        }
        failure = "Error opening file: (" + xpp::shownDiskName(file) + " is in use)";
        return false;
    }
    if (NetUseQuiet(failure, file, xpp::Value(exclusive), {}, engine)) return true;
    // A run-time error of the open has its text; a refused open is only answered.
    if (failure.empty()) failure = "Error opening file: (" + xpp::shownDiskName(file) + " is in use)";
    return false;
}

ApplyAreaGuard::ApplyAreaGuard() : area_(xpp::select()) {}

ApplyAreaGuard::~ApplyAreaGuard() {
    if (area_ == 0) return;
    try {
        close();
    } catch (const xpp::BreakException&) {
        // Callers close() on the normal way out: this is an error unwinding, which goes on.
    }
}

void ApplyAreaGuard::close() {
    const int area = area_;
    area_ = 0;
    if (area == 0) return;
    AreaScope in(area);
    if (xpp::used()) xpp::dbCloseArea();
}

}  // namespace zy
