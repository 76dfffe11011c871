#include "app/tableeditor/dictionary/apply_import.h"

#include <span>

#include "app/common/net_use.h"
#include "app/common/progress_bar.h"
#include "app/tableeditor/dictionary/apply_open.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/import_export.h"
#include "platform/dbe/scan_watch.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/counting_block.h"

namespace zy {

namespace {

using xpp::Value;

// Counts the run-time errors raised in the thread while it lives; each one still goes to the handler that
// was in force, so the user sees and answers it as always.
class ErrorCount {
  public:
    ErrorCount()
        : scope_(xpp::makeBlock(
              [this, previous = xpp::errorBlock()](std::span<const Value> a) -> Value {
                  ++count_;
                  if (!previous.isBlock()) xpp::breakWith(a.empty() ? Value() : a[0]);
                  return previous.eval(a);
              },
              "{|e| ApplyErrorCount(e)}")) {}
    ErrorCount(const ErrorCount&) = delete;
    ErrorCount& operator=(const ErrorCount&) = delete;
    int count() const { return count_; }

  private:
    int count_ = 0;
    xpp::ScopedErrorBlock scope_;
};

// Shows deleted records for the life of the object, then puts the setting back.
class DeletedShown {
  public:
    DeletedShown() : previous_(xpp::set(xpp::SET_DELETED)) { xpp::set(xpp::SET_DELETED, Value("OFF")); }
    ~DeletedShown() { xpp::set(xpp::SET_DELETED, previous_); }
    DeletedShown(const DeletedShown&) = delete;
    DeletedShown& operator=(const DeletedShown&) = delete;

  private:
    Value previous_;
};

}  // namespace

bool ImportForApply(const std::string& file, const std::string& temp, const std::string& engine,
                    std::uint32_t expected, const std::vector<xpp::FieldCounter>& counters,
                    const std::shared_ptr<ProgressBar>& bar) {
    // The temporary name ("CUST~") makes no alias: the table gets one of its own, and no other program
    // has reason to open it meanwhile, so it is opened exclusively.
    if (!xpp::dbUseArea(true, engine, temp, UniqueAlias("APPLYNEW"), false, false) || !xpp::used())
        return false;
    ApplyAreaGuard tempArea;
    // The bar's counting block around ".T.", which the import sees through: the per-record copy keeps its
    // fast path and the block still counts every record, reporting to the thread's watch (which may stop
    // the copy: only the temporary table is written).
    const Value forBlock = bar ? xpp::countingBlock(xpp::compile(".T."),
                                                    [bar, counter = std::make_shared<xpp::ScanCounter>()] {
                                                        bar->increment();
                                                        counter->passed();
                                                    })
                               : Value();
    xpp::ImportResult result;
    int errors = 0;
    {
        DeletedShown deleted;
        ErrorCount counted;
        xpp::dbImport(file, {}, forBlock, {}, {}, {}, {}, engine, &result);
        xpp::dbKeepCounters(counters);
        errors = counted.count();
    }
    tempArea.close();
    return result.finished && result.appended == expected && errors == 0;
}

}  // namespace zy
