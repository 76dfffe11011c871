// "Data Dictionaries": the window and the routines that refresh it.
#include "app/tableeditor/dictionary/data_dictionary.h"

#include "app/common/message_boxes.h"
#include "app/common/record_lock.h"
#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/dictionary/apply_dictionary.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_controls.h"
#include "app/tableeditor/dictionary/dictionary_header.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"

namespace zy::dict {

namespace {

using namespace kit;

// The header lines of the current Dictionary row, as stored.
void ShowDetails() {
    const auto details = dictControls().oDetails.lock();
    if (!details) return;
    details->clear();
    details->addItem("DESCRIPTION:");
    details->addItem(Text("DESCRIPTN"));
    details->addItem("");
    details->addItem("DIRECTORY:");
    details->addItem(Text("DIRECTORY"));
    details->addItem("");
    details->addItem("DBE: " + Text("DBE"));
    details->addItem("NO FILES: " + Ntrim(xpp::fieldGet("NO_FILES")));
}

bool ListEmpty() {
    const auto list = dictControls().oDictionary.lock();
    return !list || list->numItems() == 0;
}

// Each action runs inside a recovery sequence: a run-time error that the user cancels ends the action, and
// the window stays.
template <void (*Op)()>
void Guarded(xpp::XbpWindow&) {
    try {
        Op();
    } catch (const xpp::BreakException&) {
    }
}

void Refresh() {
    AddDictionaries();
    ShowDictInfo();
}
void NewDict() {
    AddEditDict(true);
    Refresh();
}
void EditDict() {
    if (ListEmpty()) return;
    AddEditDict(false);
    Refresh();
}
void DeleteMarked() {
    if (ListEmpty()) return;
    DeleteDict();
}
void Apply() {
    if (ListEmpty()) return;
    ApplyDictionary();
}

}  // namespace

void AddDictionaries() {
    auto& c = dictControls();
    const auto list = c.oDictionary.lock();
    xpp::dbSelectArea("Dictionary");
    if (!list) return;
    list->clear();
    int mark = 1;
    for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
        const int n = list->addItem(Text("ID"));
        if (c.editedRecord != 0 && xpp::recNo() == c.editedRecord) mark = n;
    }
    if (list->numItems() > 0) list->setData({mark});
}

void ShowDictInfo() {
    const auto& c = dictControls();
    const auto list = c.oDictionary.lock();
    if (!list) return;
    const std::vector<int> marked = list->getData();
    if (marked.empty()) return;
    xpp::dbSelectArea("Dictionary");
    xpp::ordSetFocus(1);
    if (c.editedRecord != 0) {
        xpp::dbGoto(c.editedRecord);
        ShowDetails();
        return;
    }
    if (xpp::dbSeek(xpp::Value(list->getItem(marked[0])))) ShowDetails();
}

void DeleteDict(const std::optional<std::string>& cFile) {
    if (!cFile && !YesNo("Delete this data dictionary")) return;
    xpp::dbSelectArea("Dictionary");
    xpp::ordSetFocus(1);
    if (xpp::eof() || !RecLock()) return;
    const std::string id = Text("ID");
    if (!cFile) {
        xpp::dbDelete();
        xpp::dbPack();
    }
    CommitUnlock();
    if (cFile) {
        DeleteFileRows(id, *cFile);
        Refresh();
        return;
    }
    DeleteDictRows(id);
    Refresh();
    SetDictScopes(true);
    xpp::dbSelectArea("Dictionary");
}

void DataDictionary() {
    if (!OpenDictTables()) return;
    struct TablesClosed {
        ~TablesClosed() { CloseDictTables(); }
    } closed;
    auto& c = dictControls();

    ModalFrame frame({.size = {548, 272}, .title = "Data Dictionaries", .taskList = false});
    const auto da = frame.drawingArea();
    const auto group = GroupBox(da, {8, 40}, {520, 192}, "Data Dictionaries");
    const auto list =
        frame.adopted(Entry<xpp::XbpListBox>(group, {12, 12}, {156, 156}, Name("Dictionaries"), TabStop));
    c.oDictionary = list;
    const auto details = frame.adopted(Entry<xpp::XbpListBox>(group, {180, 12}, {324, 156}, Name("Details"),
                                                              TabStop, [](xpp::XbpListBox& l) {
                                                                  l.horizScroll = true;
                                                                  l.vertScroll = false;
                                                              }));
    c.oDetails = details;
    AddDictionaries();
    xpp::on(list, &xpp::XbpListBox::itemMarked, Guarded<ShowDictInfo>);

    const xpp::Size button{72, 24};
    ActionButton(da, {8, 8}, button, "New", Guarded<NewDict>, ButtonColours(), Name("New"));
    ActionButton(da, {88, 8}, button, "Edit", Guarded<EditDict>, ButtonColours(), Name("Edit"));
    ActionButton(da, {168, 8}, button, "Delete", Guarded<DeleteMarked>, ButtonColours(), Name("Delete"));
    ActionButton(da, {248, 8}, button, "Apply", Guarded<Apply>, ButtonColours(), Name("Apply"));
    ActionButton(da, {328, 8}, button, "Close", QuitDialog, ButtonColours(), Name("Close"));
    try {
        ShowDictInfo();
    } catch (const xpp::BreakException&) {
    }
    frame.run(list);
}

}  // namespace zy::dict
