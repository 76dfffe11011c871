// "Create Index" of the dictionary files window: an index definition of the marked file added, or the marked
// one changed. Only the definition is stored; applying the dictionary builds the order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"

namespace zy::dict {

class DictFilesDialog;

// The dialog holds its controls, what it was opened for and the table it opened.
class IndexDefDialog : public xpp::XbpDialog {
  public:
    using XbpDialog::XbpDialog;
    bool lAdd = true;
    std::string cEngine;           // the engine name of the table the dialog opened
    std::string cFile;             // the marked file's name, as the file list shows it
    std::uint32_t editRecord = 0;  // the Indexes record being edited
    std::shared_ptr<xpp::XbpListBox> oFieldList;
    std::shared_ptr<xpp::XbpMle> oIndexKey;
    std::shared_ptr<xpp::XbpSle> oForCond;
    std::shared_ptr<xpp::XbpCheckBox> oUnique;
    std::shared_ptr<xpp::XbpCheckBox> oDescend;
    std::shared_ptr<xpp::XbpSle> oTagName;
    std::shared_ptr<xpp::XbpPushButton> oPBCreate;
    std::shared_ptr<DictFilesDialog> files;  // the files window it was opened from, whose index list it keeps
};

// Opens the file marked in the files window `files` and runs the dialog on it: a new definition with
// `lAdd`, else the marked one of the window's index list. Nothing opens without a marked file (and, to edit,
// a marked definition that is found), or when the table cannot be opened (NetUse has said why). REQUIRES: the
// dictionary tables are open and `files` is open on the current Dictionary row.
void InsertIndex(DictFilesDialog& files, bool lAdd);
// Appends the marked field row's key text to the key, unless the key holds it already.
void AddFieldToKey(IndexDefDialog& d);
// Checks the entries and stores the definition; false (the dialog stays) when an expression failed its
// test or no NTX index file was named.
bool AddEditIndex(IndexDefDialog& d);

}  // namespace zy::dict
