// "Create Index" of the dictionary files window: an index definition of the marked file added, or the marked
// one changed, on the index form (tools/index_form.h). Only the definition is stored; applying the
// dictionary builds the order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/tableeditor/tools/index_form.h"

namespace zy::dict {

class DictFilesDialog;

// The form over the table the dialog opened: a new definition of the marked file (`lAdd`), or the
// definition in Indexes record `editRecord`, whose values it starts from.
class IndexDefDialog : public tools::IndexForm {
  public:
    IndexDefDialog(std::shared_ptr<DictFilesDialog> files, bool lAdd, std::string cFile,
                   std::uint32_t editRecord, std::string engine);
    const std::shared_ptr<DictFilesDialog>
        files;  // the files window it was opened from: it keeps its index list
    const bool lAdd;
    const std::string cFile;         // the marked file's name, as the file list shows it
    const std::uint32_t editRecord;  // the Indexes record being edited

    // Checks the entries and stores the definition; false (the dialog stays) when an expression failed its
    // test or no NTX index file was named.
    bool AddEditIndex();

  protected:
    // The form, then the edited definition's values and the state of the save button they give.
    void createLayout() override;
    bool save() override { return AddEditIndex(); }
};

// Opens the file marked in the files window `files` and runs the dialog on it: a new definition with
// `lAdd`, else the marked one of the window's index list. Nothing opens without a marked file (and, to edit,
// a marked definition that is found), or when the table cannot be opened (NetUse has said why). REQUIRES: the
// dictionary tables are open and `files` is open on the current Dictionary row.
void InsertIndex(DictFilesDialog& files, bool lAdd);

}  // namespace zy::dict
