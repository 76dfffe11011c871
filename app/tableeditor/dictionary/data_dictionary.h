// "Data Dictionaries": the dictionary main window, which lists the dictionaries by ID, shows the header of
// the marked one and starts the header editor, the deletion and the applying of a dictionary. It keeps the
// four dictionary tables open while it runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/tableeditor/dictionary/data_dictionary_layout.h"

namespace zy::dict {

// Opens the dictionary tables and runs the window until it is closed, in the calling editor thread; then
// closes the tables. Nothing opens when the tables cannot be opened.
void DataDictionary();

// The main window; the windows opened from it (the header editor, and the files window above that) refresh
// its list and details through it.
class DataDictionaryDialog : public DataDictionary_Layout {
  public:
    // Refills the list from Dictionary in ID order and marks its first item, or the item of the row the
    // header editor works on while it is open (that row then stays current); leaves Dictionary current.
    void AddDictionaries();
    // Makes the marked dictionary the current Dictionary row and shows its header lines; the row the header
    // editor works on while it is open. Nothing when no item is marked.
    void ShowDictInfo();
    // Without `cFile`: asks, then deletes the current dictionary and all its rows. With `cFile` (a FILE_NAME
    // value as stored): deletes that file's rows of the current dictionary, without asking. Then refreshes
    // the list and details.
    void DeleteDict(const std::optional<std::string>& cFile = std::nullopt);

    // The Dictionary record the header editor works on while it is open (0: none open). Every refresh keeps
    // this row current, so that the header editor and the windows above it go on working on the dictionary
    // they show.
    std::uint32_t editedRecord = 0;

  protected:
    void createLayout() override;

  private:
    void ShowDetails();
    bool ListEmpty() const;
    void Refresh();
    void NewDict();
    void EditDict();
    void DeleteMarked();
    void Apply();
};

}  // namespace zy::dict
