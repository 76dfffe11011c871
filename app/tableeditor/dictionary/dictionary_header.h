// "Dictionaries Info": the editor of one dictionary's header row (ID, description, directory, engine), from
// which the dictionary's files window opens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/tableeditor/dictionary/dictionary_header_layout.h"
#include "platform/gui/data_bound.h"

namespace zy::dict {

class DataDictionaryDialog;

// The header editor on one Dictionary row of the main window `main`, which its Save refreshes.
class DictHeaderDialog : public DictHeader_Layout {
  public:
    // On Dictionary record `record`; `lAdd`: the row was appended for it (Close drops it when no ID was
    // given).
    DictHeaderDialog(DataDictionaryDialog& main, bool lAdd, std::uint32_t record)
        : main_(main), lAdd_(lAdd), record_(record) {}

    // The main window it was opened from.
    DataDictionaryDialog& main() const { return main_; }

  protected:
    void createLayout() override;

  private:
    void GoRow() const;
    void PickDirectory();
    void EditFiles();
    void Save();
    void Close();

    DataDictionaryDialog& main_;
    bool lAdd_;
    std::uint32_t record_;
    std::vector<std::shared_ptr<xpp::DataBound>> editControls_;  // ID, DESCRIPTN, DIRECTORY, DBE
};

// Runs the header editor on the current Dictionary row, or, with lAdd, on a row appended first (nothing
// opens when the append fails). While it runs, the row stays the current Dictionary row for `main` and every
// window above it.
void AddEditDict(DataDictionaryDialog& main, bool lAdd);

}  // namespace zy::dict
