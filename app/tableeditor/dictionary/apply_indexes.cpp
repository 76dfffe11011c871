#include "app/tableeditor/dictionary/apply_indexes.h"

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/tableeditor/dictionary/apply_open.h"
#include "app/tableeditor/dictionary/apply_paths.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/macro/compile.h"
#include "platform/sys/path.h"
#include "platform/value/counting_block.h"
#include "platform/value/text.h"

namespace zy {

std::string ApplyIndexPath(std::string_view applyDir, const ApplyIndex& index) {
    const std::string name = xpp::baseName(xpp::alltrim(index.indexName));
    if (!IsPlainFileName(name)) return {};
    return ApplyJoin(applyDir, name);
}

bool BuildApplyIndexes(const std::string& file, const std::string& engine, std::string_view applyDir,
                       const std::vector<ApplyIndex>& indexes, const std::shared_ptr<ProgressBar>& bar) {
    for (const ApplyIndex& index : indexes) {
        if (ApplyIndexPath(applyDir, index).empty()) {
            Errm("Index file " + xpp::alltrim(index.indexName) + " is not a file of " +
                 std::string(applyDir) + ", no index built for " + file);
            return false;
        }
    }
    if (!OpenApplyTable(file, true, engine)) return false;
    ApplyAreaGuard area;
    for (const ApplyIndex& index : indexes) {
        const std::string key = xpp::alltrim(index.key);
        xpp::Value block;
        if (bar) {
            bar->minimum(xpp::Value(1));
            bar->maximum(xpp::Value(double(xpp::lastRec())));
            bar->current(xpp::Value(1));
            bar->show();
            block = xpp::countingBlock(xpp::compile(key), [bar] { bar->increment(); });
        }
        xpp::ordCondSet(xpp::alltrim(index.forCond), index.descend);
        xpp::ordCreate(ApplyIndexPath(applyDir, index), xpp::alltrim(index.tagName), key, block,
                       index.unique);
    }
    area.close();
    return true;
}

}  // namespace zy
