// "Table Index Options": the window's behaviour and the operations its controls run directly.
#include "app/tableeditor/tools/index_manager.h"

#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_rebuild.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/directory.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

bool has(std::string_view what, std::string_view in) {
    return in.find(what) != std::string_view::npos;
}

// A result without text becomes an empty string, which SetIndex turns away as neither NTX nor CDX.
std::string engineName() {
    const Value v = dbInfo(7);
    return v.strOrEmpty();
}

void Disable(const std::shared_ptr<XbpPushButton>& b) {
    if (b) b->disable();
}

void DestroyAndShow(IndexManager& m) {
    DestroyTag(m);
    ShowIndexInfo(m, ordNumber());
}

void CloseAndShow(IndexManager& m) {
    CloseIndexFile(m);
    ShowIndexInfo(m, ordNumber());
}

// The details shown are those of the controlling order, also when OpenIndexFile returned early
// because the file was open already.
void OpenAndShow(IndexManager& m) {
    OpenIndexFile(m);
    ShowIndexInfo(m, ordNumber());
}

// Row 1 is the natural order, so a row is one more than its order number: row 3 shows order 2,
// while row 1 or no mark gives 0 and empties the details. This only displays; SelectOrder changes
// the order in use.
void MarkedOrder(IndexManager& m) {
    const std::vector<int> rows = m.oOrdList->getData();
    ShowIndexInfo(m, rows.empty() ? 0 : rows[0] - 1);
}

// A new order is marked in the list: the details follow the mark.
void CreateAndShow(IndexManager& m) {
    CreateIndex(m);
    MarkedOrder(m);
}

}  // namespace

// An order without a name is listed by its number, so that its row is not blank.
std::string OrderRowText(int nOrder) {
    const std::string name = ordName(nOrder);
    return name.empty() ? Ntrim(Value(nOrder)) : name;
}

// A row outside the list leaves the present mark as it is.
void MarkOrderRow(IndexManager& m, int row) {
    if (row >= 1 && row <= m.oOrdList->numItems()) m.oOrdList->setData({row});
}

// Only ever enables; the disabling is done in CloseIndexFile and when the window is laid out.
void EnableOrderButtons(IndexManager& m) {
    if (ordCount() < 1) return;
    m.oPBClose->enable();
    m.oPBSelect->enable();
    m.oPBReIndex->enable();
}

void ShowIndexInfo(IndexManager& m, int nOrder) {
    m.oTagInfo->clear();
    if (nOrder <= 0) return;
    m.oTagInfo->addItem("INDEX FILE: " + upperAscii(ordBagName(nOrder)));
    m.oTagInfo->addItem("");
    m.oTagInfo->addItem("KEY: " + ordKey(nOrder));
    m.oTagInfo->addItem("FOR: " + ordFor(nOrder));
    // The two flags are asked without an order number and so describe the controlling order. The
    // order shown is made controlling for the questions, then the former one is put back; without
    // that, merely marking a row would change the table's order.
    const int nControl = ordNumber();
    ordSetFocus(nOrder);
    const bool unique = ordIsUnique(), descend = ordIsDescend();
    ordSetFocus(nControl);
    m.oTagInfo->addItem(std::string("UNIQUE: ") + (unique ? "YES" : "NO"));
    m.oTagInfo->addItem(std::string("DESCENDING: ") + (descend ? "YES" : "NO"));
}

void SelectOrder(IndexManager& m) {
    const std::vector<int> rows = m.oOrdList->getData();
    if (rows.empty()) return;
    ordSetFocus(rows[0] - 1);
    // The mark is set from the order now in force rather than from the clicked row, so the list
    // agrees with the work area.
    MarkOrderRow(m, ordNumber() + 1);
    ShowIndexInfo(m, ordNumber());
    RefreshFocusBrowse();
}

void OpenIndexFile(IndexManager& m) {
    std::string name = m.oFileList->sle()->getData();
    if (name.empty()) return;
    // A chosen item is opened by the name the folder gives it, so that of two files whose names differ in
    // letter case only, each is the one chosen. The entry preset at opening names an open index file.
    const std::vector<int> chosen = m.oFileList->getData();
    // The list shows names in upper case, so the match ignores case and the row decides: with
    // cust.ntx and Cust.NTX both shown as CUST.NTX, row 2 opens the second. The row counts only
    // while its name still matches the entry.
    const bool picked = !chosen.empty() && chosen[0] >= 1 && std::size_t(chosen[0]) <= m.fileNames.size() &&
                        upperAscii(m.fileNames[std::size_t(chosen[0] - 1)]) == upperAscii(name);
    if (picked) name = m.fileNames[std::size_t(chosen[0] - 1)];
    // A file that is open already is not added again, which would give its order a second row.
    for (int n = 1; n <= ordCount(); ++n)
        if (picked ? ordBagName(n) == name : upperAscii(ordBagName(n)) == upperAscii(name)) return;
    const auto s = editorState();
    // No separator is put between the two, so cPath has to end with one.
    ordListAdd((s ? s->cPath : std::string()) + name);
    // The added order is taken to be the last one, which matches its row being appended at the end
    // of the list.
    ordSetFocus(ordCount());
    m.oOrdList->addItem(OrderRowText(ordNumber()));
    MarkOrderRow(m, m.oOrdList->numItems());
    EnableOrderButtons(m);
}

void CloseIndexFile(IndexManager& m) {
    ordListClear();
    m.oOrdList->clear();
    m.oOrdList->addItem("<Natural Order>");
    // The engine is asked what is left, and the buttons go off only when no order remains.
    if (ordCount() == 0) {
        Disable(m.oPBClose);
        Disable(m.oPBReIndex);
        Disable(m.oPBSelect);
    }
}

IndexManager::IndexManager(std::string engine)
    : IndexManager_Layout(has("CDX", upperAscii(engine))), cEngine(std::move(engine)) {}

// Each action runs an operation that may meet a run-time error; a break ends it.
void IndexManager::createLayout() {
    IndexManager_Layout::createLayout();
    on(oPBIndex, &XbpPushButton::activate, OpenAndShow);
    on(oOrdList, &XbpListBox::itemMarked, MarkedOrder);
    on(oOrdList, &XbpListBox::itemSelected, SelectOrder);
    on(oPBNew, &XbpPushButton::activate, CreateAndShow);
    // The same button has two jobs: with CDX it destroys a tag, otherwise it closes the open index
    // files.
    if (cdx_)
        on(oPBClose, &XbpPushButton::activate, DestroyAndShow);
    else
        on(oPBClose, &XbpPushButton::activate, CloseAndShow);
    on(oPBReIndex, &XbpPushButton::activate, ReIndex);
    on(oPBSelect, &XbpPushButton::activate, SelectOrder);
    on(oPBExit, &XbpPushButton::activate, QuitDialog);

    // With typing off, the name comes from the list or from the preset below, which OpenIndexFile
    // relies on.
    oFileList->sle()->setEditable(false);
    const int nControl = ordNumber();
    if (const std::string bag = ordBagName(nControl); nControl > 0 && !has(".CDX", upperAscii(bag)))
        oFileList->sle()->setData(upperAscii(bag));
    const auto s = editorState();
    const Value files = directory((s ? s->cPath : std::string()) + "*" + ordBagExt());
    if (files.isArray())
        for (const Value& f : *files.arr()) {
            // Both lists grow together, so row n of oFileList stays fileNames[n - 1]; sorting or
            // filtering one alone would open the wrong file.
            fileNames.push_back((*f.arr())[F_NAME - 1].str());
            oFileList->addItem(upperAscii(fileNames.back()));
        }
    if (cdx_) {
        oFileList->disable();
        oPBIndex->disable();
    }
    oReindex->hide();

    oOrdList->addItem("<Natural Order>");
    const Value orders = ordList();
    const int count = orders.isArray() ? int(orders.arr()->size()) : 0;
    // Orders are added in number order after the natural row, which keeps each row at its order
    // number plus one.
    for (int n = 1; n <= count; ++n) oOrdList->addItem(OrderRowText(n));
    MarkOrderRow(*this, ordNumber() + 1);
    ShowIndexInfo(*this, ordNumber());
    if (ordCount() == 0) {
        oPBClose->disable();
        oPBSelect->disable();
    }
    firstFocus = oFileList;
    focusBack = FocusBrowse();
}

void SetIndex() {
    const auto s = editorState();
    if (!s || !s->oFocusBrowse) return;
    const std::string engine = engineName();
    // Other engines get no window, so the manager has just the NTX and CDX cases to tell apart.
    if (!has("NTX", engine) && !has("CDX", engine)) return;
    RunModal<IndexManager>(nullptr, engine);
}

}  // namespace zy::tools
