// "File Details": the window's lists and its commands.
#include "app/tableeditor/dictionary/dictionary_files.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/common/message_boxes.h"
#include "app/common/record_lock.h"
#include "app/forms/controls.h"
#include "app/tableeditor/browse/structure_editor.h"
#include "app/tableeditor/dictionary/data_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_header.h"
#include "app/tableeditor/dictionary/index_def_dialog.h"
#include "app/tableeditor/dictionary/new_file_form.h"
#include "app/tableeditor/dictionary/scan_for_files.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy::dict {

using xpp::on;

namespace {

// The marked item's text of a list, if one is marked.
std::optional<std::string> MarkedText(const std::shared_ptr<xpp::XbpListBox>& list) {
    // getData gives the positions of the marked items, counted from 1; only the first one is used.
    const std::vector<int> marked = list->getData();
    if (marked.empty()) return std::nullopt;
    return list->getItem(marked[0]);
}

// An empty list stays unmarked, and MarkedText then gives nothing.
void MarkFirst(const std::shared_ptr<xpp::XbpListBox>& list) {
    if (list->numItems() > 0) list->setData({1});
}

void StructureKeys(xpp::XbpBrowse& b, const xpp::Value& mp1) {
    if (mp1.isNumber()) StruBrowseKeys(int(mp1.num()), b.self<xpp::XbpBrowse>());
}

}  // namespace

// The size test keeps a shorter value from matching. "NAME      " begins with "NAME", and an empty
// `text` matches every value.
bool BeginsWith(const std::string& value, const std::string& text) {
    return value.size() >= text.size() && value.compare(0, text.size(), text) == 0;
}

// The header editor is held by reference, so it has to outlive this window.
DictFilesDialog::DictFilesDialog(DictHeaderDialog& header, std::string directory)
    : DictFiles_Layout(std::move(directory)), header_(header) {}

// Each action runs inside a recovery sequence: a run-time error that the user cancels ends the action, and
// the window stays.
void DictFilesDialog::createLayout() {
    // The base class creates the controls, so it has to run before handlers are attached to them.
    DictFiles_Layout::createLayout();
    on(Files, &xpp::XbpListBox::itemMarked, &DictFilesDialog::FileChosen);
    on(Files, &xpp::XbpListBox::itemSelected, &DictFilesDialog::FileChosen);
    on(ScanButton, &xpp::XbpPushButton::activate, &DictFilesDialog::Scan);
    on(FileInsertButton, &xpp::XbpPushButton::activate, &DictFilesDialog::AddFile);
    on(FileDeleteButton, &xpp::XbpPushButton::activate, &DictFilesDialog::DeleteFile);
    on(Structure, &xpp::XbpWindow::keyboard, StructureKeys);
    on(FieldInsertButton, &xpp::XbpPushButton::activate, &DictFilesDialog::InsertStruct);
    on(FieldDeleteButton, &xpp::XbpPushButton::activate, &DictFilesDialog::DeleteStruct);
    on(IndexInsertButton, &xpp::XbpPushButton::activate, &DictFilesDialog::AddIndex);
    on(IndexDeleteButton, &xpp::XbpPushButton::activate, &DictFilesDialog::DeleteIndex);
    on(IndexEditButton, &xpp::XbpPushButton::activate, &DictFilesDialog::EditIndex);
    on(CloseButton, &xpp::XbpPushButton::activate, QuitDialog);
    // AddFiles marks the first file but leaves Files at the end of its scope. ShowIndexes can
    // still run first, because DictionaryFiles has put Indexes on its first row; RefreshStructure
    // then seeks Files back to the marked file.
    AddFiles();
    try {
        ShowIndexes();
        RefreshStructure();
    } catch (const xpp::BreakException&) {
        // The window opens with what it could show; the handler told of the error.
    }
    firstFocus = Files;
}

bool DictFilesDialog::NoFiles() const {
    return Files->numItems() == 0;
}

void DictFilesDialog::RefreshBrowse() {
    Structure->refreshAll().forceStable();
}

void DictFilesDialog::FileChosen() {
    // The order matters: RefreshStructure moves the Indexes scope to the marked file and goes to
    // its first row, and ShowIndexes reads on from there. The other way round, the list would be
    // filled from wherever Indexes was left.
    RefreshStructure();
    ShowIndexes();
}
void DictFilesDialog::Scan() {
    ScanForFiles(*this);
}
void DictFilesDialog::AddFile() {
    InsertNewFile(*this);
}
// Insert and Edit share InsertIndex and differ only in the flag they pass.
void DictFilesDialog::AddIndex() {
    InsertIndex(*this, true);
}
void DictFilesDialog::EditIndex() {
    InsertIndex(*this, false);
}

// The walk ends with Files at the end of its scope, so a caller that needs the marked file's row
// must call RefreshStructure afterwards.
void DictFilesDialog::AddFiles() {
    Files->clear();
    InDictArea("Files", [&] {
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) Files->addItem(Text("FILE_NAME"));
    });
    MarkFirst(Files);
}

void DictFilesDialog::RefreshStructure() {
    const auto file = MarkedText(Files);
    if (!file) return;
    // The seek key is the padded ID followed by the file name, the same make-up as the scope key
    // of Structure and Indexes.
    const std::string key = CurrentDictId() + *file;
    InDictArea("Files", [&] { xpp::dbSeek(xpp::Value(key)); });
    // False keeps Files on the row just sought; true would send it back to the dictionary's first
    // file.
    SetDictScopes(false);
    RefreshBrowse();
}

void DictFilesDialog::ShowIndexes() {
    Indexes->clear();
    InDictArea("Indexes", [&] {
        // There is no dbGoTop here, and the loop ends at the end of the scope, so a second call
        // without SetDictScopes in between would leave the list empty.
        for (; !xpp::eof(); xpp::dbSkip()) {
            const std::string tag = Text("TAG_NAME");
            // A definition with a blank tag is listed under its INDEX_NAME instead.
            Indexes->addItem(xpp::rtrim(tag).empty() ? Text("INDEX_NAME") : tag);
        }
    });
    MarkFirst(Indexes);
}

void DictFilesDialog::InsertStruct() {
    // The list is tested first, so the question is not asked when there is no file to add a field
    // to.
    if (NoFiles() || !YesNo("Insert record")) return;
    const auto file = MarkedText(Files);
    if (!file) return;
    const std::string id = CurrentDictId();
    bool added = false;
    InDictArea("Structure", [&] {
        if (!AddRec()) return;
        // ID and FILE_NAME bring the new row into the scope of the marked file; without them the
        // browse would not show it. The user fills in the other columns there.
        xpp::fieldPut("ID", xpp::Value(id));
        xpp::fieldPut("FILE_NAME", xpp::Value(*file));
        added = true;
    });
    if (added) RefreshBrowse();
}

void DictFilesDialog::DeleteStruct() {
    if (NoFiles() || !YesNo("Delete record")) return;
    bool deleted = false;
    InDictArea("Structure", [&] {
        // At the end of the scope there is no row to delete, and without the lock nothing is
        // changed or redrawn.
        if (xpp::eof() || !RecLock()) return;
        xpp::dbDelete();
        PackDictTable();
        deleted = true;
    });
    if (deleted) RefreshBrowse();
}

void DictFilesDialog::DeleteFile() {
    if (NoFiles() || !YesNo("Delete this file")) return;
    const std::vector<int> marked = Files->getData();
    if (marked.empty()) return;
    // The name has to be read before delItem takes the item out of the list.
    const std::string name = Files->getItem(marked[0]);
    Files->delItem(marked[0]);
    header_.main().DeleteDict(name);
    InDictArea("Dictionary", [] {
        if (xpp::eof()) return;
        // NO_FILES is a running count in the dictionary's own row, lowered by one here: 5 becomes
        // 4.
        const xpp::Value n = xpp::fieldGet("NO_FILES");
        xpp::fieldPut("NO_FILES", xpp::Value((n.isNumber() ? n.num() : 0.0) - 1));
    });
    MarkFirst(Files);
    if (Files->numItems() == 0) {
        // No file left: the views show the dictionary's rows of a blank file name, which are none.
        SetDictScopes(true);
        RefreshBrowse();
    } else {
        RefreshStructure();
    }
    // Both branches above have set the Indexes scope anew and gone to its first row, as
    // ShowIndexes needs.
    ShowIndexes();
}

void DictFilesDialog::DeleteIndex() {
    if (Indexes->numItems() == 0 || !YesNo("Delete this index")) return;
    const std::vector<int> marked = Indexes->getData();
    if (marked.empty()) return;
    const std::string text = Indexes->getItem(marked[0]);
    xpp::dbSelectArea("Indexes");
    // The list holds only text, which ShowIndexes may have taken from either field, so there is
    // one pass for each. Both stay within the scope of the current file.
    for (std::string_view field : {"TAG_NAME", "INDEX_NAME"})
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
            if (BeginsWith(Text(field), text)) xpp::dbDelete();
    // One pack after both passes removes all the rows marked deleted.
    PackDictTable();
    Indexes->delItem(marked[0]);
    MarkFirst(Indexes);
}

void DictionaryFiles(DictHeaderDialog& header) {
    // The scopes must stand before the window is built, since its createLayout fills the file list
    // from Files within its scope and the index list from the current Indexes row.
    SetDictScopes();
    std::string directory;
    InDictArea("Dictionary", [&] { directory = xpp::rtrim(Text("DIRECTORY")); });
    RunModal<DictFilesDialog>(nullptr, header, std::move(directory));
}

}  // namespace zy::dict
