// "Create Index": a new order on the focused table from a key built of its fields or typed, with a FOR
// condition, the unique and descending flags and, for CDX engines, a tag name.
#pragma once

#include <memory>
#include <string>

#include "app/common/progress_bar.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"

namespace zy::tools {

class IndexManager;

// The creation dialog holds its controls and the manager it adds its order to.
class CreateIndexDialog : public xpp::XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    std::weak_ptr<IndexManager> manager;
    std::string cEngine;  // the table's engine name
    std::shared_ptr<xpp::XbpListBox> oFieldList;
    std::shared_ptr<xpp::XbpMle> oIndexkey;
    std::shared_ptr<xpp::XbpSle> oForCond;
    std::shared_ptr<xpp::XbpCheckBox> oUnique;
    std::shared_ptr<xpp::XbpCheckBox> oDescend;
    std::shared_ptr<xpp::XbpSle> oTagName;
    std::shared_ptr<ProgressBar> oCreate;
    std::shared_ptr<xpp::XbpPushButton> oPBCreate;
};

// Opens the dialog over the manager `m` and runs it until it is closed.
void CreateIndex(IndexManager& m);
// Appends the marked field row's key text to the key, unless the key holds it already.
void AddFieldToKey(CreateIndexDialog& d);
// Checks the entries, creates the order and adds it to the manager's list. False when a check failed or the
// NTX save dialog was cancelled: nothing was created and the dialog stays.
bool IndexCreate(CreateIndexDialog& d);

// The default index file of `cFile`: without its last four characters, with the area's index extension, the
// file-name part in upper case (the folder keeps its spelling).
std::string DefaultIndexName(const std::string& cFile);

// A key block that advances `bar` once per evaluation around the compiled `keyText` (the engine still writes
// simple keys straight from the record). Raises the compiler's error for a text that does not compile.
xpp::Value CountingKeyBlock(const std::string& keyText, const std::shared_ptr<ProgressBar>& bar);

}  // namespace zy::tools
