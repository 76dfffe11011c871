#include "app/tableeditor/tools/scan_run.h"

#include <utility>

#include "app/common/expression_test.h"
#include "platform/dbe/dbe.h"
#include "platform/macro/compile.h"
#include "platform/value/counting_block.h"
#include "platform/value/text.h"

namespace zy {

xpp::Value ConditionBlock(const std::string& text) {
    return xpp::evalMacro("{|| " + (xpp::blank(text) ? std::string(".T.") : text) + " }");
}

xpp::Value CountingFor(const std::shared_ptr<ProgressBar>& bar, const xpp::Value& bTemp) {
    // A counting block, so that the scans can see through it (the condition ".T." need not be evaluated).
    std::weak_ptr<ProgressBar> weak = bar;
    return xpp::countingBlock(bTemp.block(), [weak] {
        if (auto b = weak.lock()) b->increment();
    });
}

ScanRun::ScanRun(std::shared_ptr<ProgressBar> bar, double maximum)
    : bar_(std::move(bar)), area_(xpp::select()), recno_(xpp::recNo()) {
    xpp::dbSuspendNotifications();
    if (bar_) {
        bar_->minimum(xpp::Value(1));
        bar_->maximum(xpp::Value(maximum));
        bar_->current(xpp::Value(1));
        bar_->show();
    }
}

ScanRun::~ScanRun() {
    // Each step is tried even when one before fails; an error already unwinding is the one reported.
    try {
        xpp::dbSelectArea(area_);
        xpp::dbGoto(recno_);
    } catch (...) {
        // A destructor raises nothing: the next step is still tried (see above).
    }
    try {
        xpp::dbSelectArea(area_);
        xpp::dbResumeNotifications();
    } catch (...) {
        // A destructor raises nothing: the next step is still tried (see above).
    }
    if (bar_) bar_->hide();
}

}  // namespace zy
