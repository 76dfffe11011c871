// "Create Index": a new order on the focused table from the index form (index_form.h), added to the index
// manager it was opened from.
#pragma once

#include <memory>
#include <string>

#include "app/common/progress_bar.h"
#include "app/tableeditor/tools/index_form.h"
#include "platform/value/value.h"

namespace zy::tools {

class IndexManager;

// The creation dialog: the form over the manager it adds its order to.
class CreateIndexDialog : public IndexForm {
  public:
    explicit CreateIndexDialog(IndexManager& m);
    std::weak_ptr<IndexManager> manager;

    // Checks the entries, creates the order and adds it to the manager's list. False when a check failed
    // or the NTX save dialog was cancelled: nothing was created and the dialog stays.
    bool IndexCreate();

  protected:
    bool save() override { return IndexCreate(); }
};

// Opens the dialog over the manager `m` and runs it until it is closed.
void CreateIndex(IndexManager& m);

// The default index file of `cFile`: the table's own index file with the area's index extension
// (OwnIndexFile: the table's name as spelled without its last four characters, the extension in the letter
// case of the table's, an existing file as it is named).
std::string DefaultIndexName(const std::string& cFile);

// A key block that advances `bar` once per evaluation around the compiled `keyText` (the engine still writes
// simple keys straight from the record). Raises the compiler's error for a text that does not compile.
xpp::Value CountingKeyBlock(const std::string& keyText, const std::shared_ptr<ProgressBar>& bar);

}  // namespace zy::tools
