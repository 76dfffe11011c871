/*
 * Builds a table's orders one after the other within a single exclusive open and stops at the
 * first definition whose key or FOR text fails. The file name comes from ApplyIndexPath, which
 * callers use beforehand to fill `bags`. BuildApplyIndexes then tests and builds each order in one
 * RunTypedTexts call, so the texts are checked before a failure is worded. What went wrong travels
 * back as text in ApplyBuild, with OrderName naming the order in it.
 */
#include "app/tableeditor/dictionary/apply_indexes.h"

#include "app/common/expression_test.h"
#include "app/common/progress_bar.h"
#include "app/tableeditor/dictionary/apply_open.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/macro/compile.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/path.h"
#include "platform/value/counting_block.h"
#include "platform/value/text.h"

namespace zy {

std::string ApplyIndexPath(std::string_view applyDir, const ApplyIndex& index) {
    const std::string name = xpp::baseName(xpp::alltrim(index.indexName));
    if (!IsPlainFileName(name)) return {};
    return ApplyJoin(applyDir, name);
}

namespace {

// The order as the user knows it: its tag, or its index file when it has none.
std::string OrderName(const ApplyIndex& index) {
    const std::string tag = xpp::alltrim(index.tagName);
    return tag.empty() ? xpp::baseName(xpp::alltrim(index.indexName)) : tag;
}

}  // namespace

// `bags` must hold at least one entry for each of `indexes`: bags[i] is read without a check.
ApplyBuild BuildApplyIndexes(const std::string& file, const std::string& shown, const std::string& engine,
                             const std::vector<ApplyIndex>& indexes, const std::vector<std::string>& bags,
                             const std::shared_ptr<ProgressBar>& bar) {
    ApplyBuild build;
    // `opened` stays false here, which lets the caller tell a table that did not open from an
    // order that failed.
    if (!OpenApplyTable(file, true, engine, build.failure)) return build;
    build.opened = true;
    // The guard takes whatever area is current, so it may only be made after the open succeeded.
    ApplyAreaGuard area;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const ApplyIndex& index = indexes[i];
        const std::string key = xpp::alltrim(index.key);
        const std::string forText = xpp::alltrim(index.forCond);
        if (bar) {
            bar->minimum(xpp::Value(1));
            bar->maximum(xpp::Value(double(xpp::lastRec())));
            bar->current(xpp::Value(1));
            bar->show();
        }
        // The build starts from record 1, deleted or not: the texts' types are taken there too.
        xpp::dbGoto(1);
        const std::string failure = RunTypedTexts(
            {{"Key " + key, key, TextUse::Key}, {"For " + forText, forText, TextUse::Condition}}, [&] {
                // Without a bar the block stays empty, and then nothing here counts keys or
                // reports to the watch.
                xpp::Value block;
                // Each key made reports to the thread's watch, which may stop the build.
                if (bar)
                    block = xpp::countingBlock(xpp::compile(key),
                                               [bar, counter = std::make_shared<xpp::ScanCounter>()] {
                                                   bar->increment();
                                                   counter->passed();
                                               });
                // Condition and direction apply to the order created next, so this has to come
                // before ordCreate.
                xpp::ordCondSet(forText, index.descend);
                xpp::ordCreate(bags[i], xpp::alltrim(index.tagName), key, block, index.unique);
            });
        if (!failure.empty()) {
            build.failure = xpp::shownDiskName(shown) + ", order " + OrderName(index) + ": " + failure +
                            " Every table of this run is as it was.";
            break;
        }
    }
    // Closed explicitly, since the guard's destructor would swallow a break from the close.
    area.close();
    return build;
}

}  // namespace zy
