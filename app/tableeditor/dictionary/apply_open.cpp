#include "app/tableeditor/dictionary/apply_open.h"

#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"

namespace zy {

bool OpenApplyTable(const std::string& file, bool exclusive, const std::string& engine) {
    if (FileInUse(file)) {
        Errm("Error opening file: (" + file + " is open in this editor)");
        return false;
    }
    xpp::netErr(false);
    if (NetUse(file, xpp::Value(exclusive), {}, {}, engine)) return true;
    // NetUse has told of a run-time error; a refused open it only answers.
    if (xpp::netErr()) Errm("Error opening file: (" + file + " is in use)");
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
    const int previous = xpp::select();
    xpp::dbSelectArea(area);
    if (xpp::used()) xpp::dbCloseArea();
    if (previous != area) xpp::dbSelectArea(previous);
}

}  // namespace zy
