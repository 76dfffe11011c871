// "Dictionaries Info": the window's behaviour and its actions.
#include "app/tableeditor/dictionary/dictionary_header.h"

#include <optional>
#include <utility>

#include "app/common/message_boxes.h"
#include "app/common/record_lock.h"
#include "app/filetools/select_directory.h"
#include "app/forms/controls.h"
#include "app/tableeditor/core/file_dialog.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_files.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/gather.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy::dict {

using namespace kit;
using xpp::on;

namespace {

// Restores the row the main window's refreshes keep current when the editor ends.
struct EditedRow {
    DataDictionaryDialog& main;
    std::uint32_t before;
    EditedRow(DataDictionaryDialog& m, std::uint32_t record)
        : main(m), before(std::exchange(m.editedRecord, record)) {}
    ~EditedRow() { main.editedRecord = before; }
};

}  // namespace

void DictHeaderDialog::createLayout() {
    DictHeader_Layout::createLayout();
    on(PickButton, &xpp::XbpPushButton::activate, &DictHeaderDialog::PickDirectory);
    on(FilesButton, &xpp::XbpPushButton::activate, &DictHeaderDialog::EditFiles);
    on(SaveButton, &xpp::XbpPushButton::activate, &DictHeaderDialog::Save);
    on(CloseButton, &xpp::XbpPushButton::activate, &DictHeaderDialog::Close);
    for (const auto& name : VisibleEngines()) Dbe->addItem(name);
    editControls_ = {Id, Description, Directory, Dbe->sle()};
    for (const auto& control : editControls_) control->setData();
    firstFocus = Id;
}

void DictHeaderDialog::GoRow() const {
    xpp::dbSelectArea("Dictionary");
    if (record_ != 0) xpp::dbGoto(record_);
}

void DictHeaderDialog::PickDirectory() {
    // The picker starts in the program folder (ZYUTILITY_HOME when set), which a cancel gives back.
    const std::string diskFolder = SelectDirectory(DictFolder());
    // DIRECTORY holds the folder in the program's text; one the code page cannot hold is refused.
    const std::optional<std::string> held = xpp::fromDiskName(diskFolder);
    if (!held) {
        Errm("Couldn't take the folder: " + xpp::unheldNameReason(diskFolder, "the dictionary"));
        return;
    }
    const std::string& folder = *held;
    // DIRECTORY holds what its entry field takes; a longer folder would be cut to another one.
    if (folder.size() > std::size_t(kDirectoryWidth)) {
        Errm("Couldn't take the folder: " + folder + " has " + std::to_string(folder.size()) +
             " characters: a directory in a dictionary has at most " + std::to_string(kDirectoryWidth));
        return;
    }
    GoRow();
    xpp::fieldPut("DIRECTORY", xpp::Value(folder));
    Directory->setData();
}

void DictHeaderDialog::EditFiles() {
    GoRow();
    DictionaryFiles(*this);
}

void DictHeaderDialog::Save() {
    GoRow();
    xpp::gather(editControls_);
    // The main window's list and details show what was saved at once (the edited row stays marked).
    main_.AddDictionaries();
    main_.ShowDictInfo();
    GoRow();
}

void DictHeaderDialog::Close() {
    GoRow();
    if (lAdd_ && xpp::rtrim(xpp::fieldGet("ID").str()).empty()) xpp::dbDelete();
    PostDialogQuit();
}

void AddEditDict(DataDictionaryDialog& main, bool lAdd) {
    xpp::dbSelectArea("Dictionary");
    if (lAdd && !AddRec()) return;
    if (xpp::eof()) return;
    const EditedRow edited(main, xpp::recNo());
    RunModal<DictHeaderDialog>(nullptr, main, lAdd, xpp::recNo());
}

}  // namespace zy::dict
