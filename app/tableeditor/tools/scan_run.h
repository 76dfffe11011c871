// What the export, the import and the column statistics share around their scan of records: the typed
// conditions, the FOR block that advances the progress bar, and putting back what the scan changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/expression_test.h"
#include "app/common/progress_bar.h"
#include "app/tableeditor/core/scope_group.h"
#include "platform/value/value.h"

namespace zy {

// The block compiled from "{|| " + text + " }", the text ".T." when blank.
xpp::Value ConditionBlock(const std::string& text);

// A FOR block that advances `bar` by one and then answers `bTemp` (a block): a counting block, which the
// scans see through (a ".T." is then not evaluated, the bar still advances once per record).
xpp::Value CountingFor(const std::shared_ptr<ProgressBar>& bar, const xpp::Value& bTemp);

// A scan of the current area: suspends its notifications and shows `bar` from 1 to `maximum`; at the end,
// however the scan ends, the area is current again on the record of the start, its notifications are
// resumed and the bar is hidden.
class ScanRun {
  public:
    ScanRun(std::shared_ptr<ProgressBar> bar, double maximum);
    ~ScanRun();
    ScanRun(const ScanRun&) = delete;
    ScanRun& operator=(const ScanRun&) = delete;

  private:
    std::shared_ptr<ProgressBar> bar_;
    int area_;
    std::uint32_t recno_;
};

}  // namespace zy
