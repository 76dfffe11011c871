// "File Details": the files of the current dictionary, the field rows of the marked file in an editable
// browse and its index definitions; field rows are inserted and deleted, files and index definitions
// deleted.
#pragma once

#include <memory>
#include <string>

#include "app/tableeditor/dictionary/dictionary_files_layout.h"

namespace zy::dict {

class DictHeaderDialog;

// The files window of the dictionary whose header editor `header` opened it; the windows opened from it
// (scan, new file, index definition) bring its lists up to date through it.
class DictFilesDialog : public DictFiles_Layout {
  public:
    DictFilesDialog(DictHeaderDialog& header, std::string directory);

    // The header editor it was opened from.
    DictHeaderDialog& header() const { return header_; }
    const std::shared_ptr<xpp::XbpListBox>& fileList() const { return Files; }
    const std::shared_ptr<xpp::XbpListBox>& indexList() const { return Indexes; }

    // Fills the file list from Files (within its scope) and marks its first item.
    void AddFiles();
    // Brings Files, the scopes of Structure and Indexes and the browse onto the marked file; nothing when no
    // file is marked.
    void RefreshStructure();
    // Fills the index list from the current Indexes row to the end of its scope and marks its first item.
    void ShowIndexes();

  protected:
    void createLayout() override;

  private:
    bool NoFiles() const;
    void RefreshBrowse();
    void FileChosen();
    void Scan();
    void AddFile();
    void AddIndex();
    void EditIndex();
    void DeleteFile();
    void InsertStruct();
    void DeleteStruct();
    void DeleteIndex();

    DictHeaderDialog& header_;
};

// Runs the window on the current Dictionary row until it is closed.
void DictionaryFiles(DictHeaderDialog& header);

// Whether `value` begins with the whole of `text` (the non-exact comparison; a shorter value never does).
bool BeginsWith(const std::string& value, const std::string& text);

}  // namespace zy::dict
