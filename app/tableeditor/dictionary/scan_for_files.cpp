#include "app/tableeditor/dictionary/scan_for_files.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/common/message_boxes.h"
#include "app/common/progress_bar.h"
#include "app/common/record_lock.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_files.h"
#include "app/tableeditor/dictionary/dictionary_header.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "app/tableeditor/dictionary/new_file_form.h"
#include "app/tableeditor/dictionary/scan_for_files_layout.h"
#include "app/tableeditor/dictionary/scan_read_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/create_control.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace xpp;
using namespace kit;

// The scan of the directory's tables `entries` (as directory() lists them) into the dictionary of the files
// window `files`, run as the window shows; Close ends it once the scan is done.
class ScanProgressDialog : public ScanProgress_Layout {
  public:
    ScanProgressDialog(DictFilesDialog& files, Array entries) : files_(files), entries_(std::move(entries)) {}
    bool beforeLoop() override;

  protected:
    void createLayout() override;

  private:
    DictFilesDialog& files_;
    Array entries_;
};

void ScanProgressDialog::createLayout() {
    ScanProgress_Layout::createLayout();
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    CloseButton->disable();
    firstFocus = CloseButton;
    focusBack = files_.fileList();
}

// Appends the Files row of `file`; false when the append was refused.
bool AddFileRow(const std::string& file) {
    const std::string id = CurrentDictId();
    bool added = false;
    InDictArea("Files", [&] {
        if (!AddRec()) return;
        xpp::HeldLocks held;
        fieldPut("ID", Value(id));
        fieldPut("FILE_NAME", Value(file));
        held.commitUnlock();
        added = true;
    });
    return added;
}

// The Files list, the structure browse and the index list brought onto the first file.
void ShowFirstFile(DictFilesDialog& files) {
    files.AddFiles();
    files.RefreshStructure();
    files.ShowIndexes();
}

bool ScanProgressDialog::beforeLoop() {
    show();
    setAppFocus(self<XbpWindow>());
    files_.AddFiles();
    FilesBar->minimum(Value(1));
    FilesBar->maximum(Value(double(entries_.size() + 1)));
    FilesBar->current(Value(1));
    FilesBar->show();
    int added = 0;
    for (const Value& entry : entries_) {
        const std::string file = alltrim((*entry.arr())[F_NAME - 1].str());
        // A name FILE_NAME cannot hold whole would be stored as another table's name.
        if (const std::string fault = FileNameFault(file); !fault.empty()) {
            Errm(fault + ": the file is left out");
        } else if (AddFileRow(file)) {
            ++added;
            ReadTableDefinition(file, RowsBar.get());
        }
        FilesBar->increment();
    }
    SetFileCount(double(added));
    CloseButton->enable();
    return true;
}

void ScanDirectory(DictFilesDialog& files) {
    const std::string pattern = ScanPattern(DictionaryText("DBE"));
    if (pattern.empty()) {
        // A dictionary without an engine (a new one) names no kind of table: nothing is deleted.
        Errm("No table type for this dictionary's engine");
        return;
    }
    DeleteDictRows(CurrentDictId());
    SetDictScopes(true);
    // The names as the dictionary keeps them, in the program's text; one it cannot hold is told and left out.
    std::vector<std::string> unheld;
    const Value listing = xpp::directoryOf(DictJoin(DictionaryText("DIRECTORY"), pattern), {}, &unheld);
    for (const std::string& name : unheld)
        Errm(xpp::unheldNameReason(name, "the dictionary") + ": the file is left out");
    Array entries = listing.isArray() ? *listing.arr() : Array();
    if (entries.empty()) {
        Errm("No Files scanned");
        ShowFirstFile(files);  // the old rows are gone: the window shows none of them
        return;
    }
    SetFileCount(double(entries.size()));
    RunModal<ScanProgressDialog>(nullptr, files, std::move(entries));
    SetDictScopes(true);
    ShowFirstFile(files);
    DataDictionaryDialog& main = files.header().main();
    main.AddDictionaries();
    main.ShowDictInfo();
}

std::filesystem::path Resolved(std::string_view path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(std::string(path)), ec);
    if (ec) p = std::filesystem::path(std::string(path)).lexically_normal();
    // A trailing separator makes an empty last part: the folder is the same.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

}  // namespace

std::string ScanPattern(std::string_view dbe) {
    const auto has = [&](std::string_view s) { return dbe.find(s) != std::string_view::npos; };
    if (has("DBF") || has("FOX")) return "*.DBF";
    if (has("SDF")) return "*.SDF";
    if (has("DEL")) return "*.CSV";
    return {};
}

bool InDirectory(std::string_view path, std::string_view directory) {
    const std::string folder = FilePath(path);
    if (folder.empty() || alltrim(directory).empty()) return false;
    return Resolved(folder) == Resolved(alltrim(directory));
}

void InsertFile(DictFilesDialog& files) {
    const Value chosen = ReadFile(Value(false), DictStartFolder());
    if (!chosen.isString() || chosen.str().empty()) return;
    const std::string path = chosen.str();  // as the file system spells it
    const std::string diskFile = path.substr(FilePath(path).size());
    const std::optional<std::string> held = xpp::fromDiskName(diskFile);
    if (!held) {
        Errm(xpp::unheldNameReason(diskFile, "the dictionary") + ": the file is not added");
        return;
    }
    const std::string file = *held;
    bool known = false;
    const std::string key = CurrentDictId() + file;
    InDictArea("Files", [&] { known = dbSeek(Value(key)); });
    const std::string directory = alltrim(DictionaryText("DIRECTORY"));
    if (!InDirectory(path, directory.empty() ? directory : xpp::diskPath(directory))) {
        Errm("File not in dictionary directory");
        return;
    }
    if (known) {
        Errm("File already in this dictionary");
        return;
    }
    if (const std::string fault = FileNameFault(alltrim(file)); !fault.empty()) {
        Errm(fault + ": the file is not added");
        return;
    }
    if (!AddFileRow(alltrim(file))) return;
    AddToFileCount(1);
    ReadTableDefinition(alltrim(file), nullptr);
    ShowFirstFile(files);
}

void ScanForFiles(DictFilesDialog& files) {
    if (YesNo("Scan file for information")) {
        InsertFile(files);
        return;
    }
    if (!YesNo("Scan directory for files")) return;
    if (!YesNo("Existing information will be deleted! Are you sure")) return;
    ScanDirectory(files);
}

}  // namespace zy::dict
