// "Data Dictionaries": the window's behaviour and the routines that refresh it.
#include "app/tableeditor/dictionary/data_dictionary.h"

#include "app/common/message_boxes.h"
#include "app/common/record_lock.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/tableeditor/dictionary/apply_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_header.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/release_at_end.h"

namespace zy::dict {

using namespace kit;
using xpp::on;

// Each action runs inside a recovery sequence: a run-time error that the user cancels ends the action, and
// the window stays.
void DataDictionaryDialog::createLayout() {
    // The base layout comes first, as the connections below need its controls.
    DataDictionary_Layout::createLayout();
    on(Dictionaries, &xpp::XbpListBox::itemMarked, &DataDictionaryDialog::ShowDictInfo);
    on(NewButton, &xpp::XbpPushButton::activate, &DataDictionaryDialog::NewDict);
    on(EditButton, &xpp::XbpPushButton::activate, &DataDictionaryDialog::EditDict);
    on(DeleteButton, &xpp::XbpPushButton::activate, &DataDictionaryDialog::DeleteMarked);
    on(ApplyButton, &xpp::XbpPushButton::activate, &DataDictionaryDialog::Apply);
    on(CloseButton, &xpp::XbpPushButton::activate, QuitDialog);
    // Fills and marks the list before ShowDictInfo reads the mark. It stands outside the try, so a
    // break while filling leaves createLayout.
    AddDictionaries();
    try {
        ShowDictInfo();
    } catch (const xpp::BreakException&) {
        // The window opens with what it could show; the handler told of the error.
    }
    firstFocus = Dictionaries;
}

// The header lines of the current Dictionary row, as stored.
void DataDictionaryDialog::ShowDetails() {
    Details->clear();
    Details->addItem("DESCRIPTION:");
    Details->addItem(Text("DESCRIPTN"));
    Details->addItem("");
    Details->addItem("DIRECTORY:");
    Details->addItem(Text("DIRECTORY"));
    Details->addItem("");
    Details->addItem("DBE: " + Text("DBE"));
    Details->addItem("NO FILES: " + Ntrim(xpp::fieldGet("NO_FILES")));
}

bool DataDictionaryDialog::ListEmpty() const {
    return Dictionaries->numItems() == 0;
}

void DataDictionaryDialog::Refresh() {
    // The list goes first, since ShowDictInfo takes the dictionary from the mark set there.
    AddDictionaries();
    ShowDictInfo();
}

void DataDictionaryDialog::NewDict() {
    // Needs no ListEmpty test, unlike the other actions: the first dictionary is made from an
    // empty list.
    AddEditDict(*this, true);
    Refresh();
}

void DataDictionaryDialog::EditDict() {
    if (ListEmpty()) return;
    AddEditDict(*this, false);
    Refresh();
}

void DataDictionaryDialog::DeleteMarked() {
    if (ListEmpty()) return;
    DeleteDict();
}

void DataDictionaryDialog::Apply() {
    if (ListEmpty()) return;
    ApplyDictionary();
}

void DataDictionaryDialog::AddDictionaries() {
    xpp::dbSelectArea("Dictionary");
    Dictionaries->clear();
    // Item numbers start at 1. The first item stays marked unless the walk meets editedRecord;
    // with records 5, 7, 2 in the list and 7 being edited, the item added for 7 is marked.
    int mark = 1;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
        const int n = Dictionaries->addItem(Text("ID"));
        if (editedRecord != 0 && xpp::recNo() == editedRecord) mark = n;
    }
    // An empty list gets no mark, and ShowDictInfo then returns early.
    if (Dictionaries->numItems() > 0) Dictionaries->setData({mark});
}

void DataDictionaryDialog::ShowDictInfo() {
    const std::vector<int> marked = Dictionaries->getData();
    if (marked.empty()) return;
    xpp::dbSelectArea("Dictionary");
    // dbSeek searches the order in focus, so the ID order is set before it.
    xpp::ordSetFocus(1);
    // The edited record wins over the mark: clicking another item while the header editor is open
    // does not move Dictionary away from its row.
    if (editedRecord != 0) {
        xpp::dbGoto(editedRecord);
        ShowDetails();
        return;
    }
    if (xpp::dbSeek(xpp::Value(Dictionaries->getItem(marked[0])))) ShowDetails();
}

void DataDictionaryDialog::DeleteDict(const std::optional<std::string>& cFile) {
    if (!cFile && !YesNo("Delete this data dictionary")) return;
    xpp::dbSelectArea("Dictionary");
    xpp::ordSetFocus(1);
    // Without a current row or its lock nothing is deleted, in either use of this method.
    if (xpp::eof() || !RecLock()) return;
    xpp::HeldLocks held;
    // Read before the delete and the pack, after which the row can no longer supply it; the
    // dependent rows are found by this ID.
    const std::string id = Text("ID");
    bool packed = true;
    if (!cFile) {
        xpp::dbDelete();
        packed = PackDictTable();
    }
    // The lock is held through the delete and the pack, and is given up before the dependent rows
    // are dealt with.
    held.commitUnlock();
    if (cFile) {
        DeleteFileRows(id, *cFile);
        Refresh();
        return;
    }
    DeleteDictRows(id, packed);
    Refresh();
    // Set only after Refresh has moved Dictionary to the row now marked.
    SetDictScopes(true);
    xpp::dbSelectArea("Dictionary");
}

void DataDictionary() {
    if (!OpenDictTables()) return;
    // Made only once the tables are open, and closes them also when a break leaves the window.
    const xpp::ReleaseAtEnd closed([] { CloseDictTables(); });
    RunModal<DataDictionaryDialog>(nullptr);
}

}  // namespace zy::dict
