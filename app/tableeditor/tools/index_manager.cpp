// "Table Index Options": the window and the operations its controls run directly.
#include "app/tableeditor/tools/index_manager.h"

#include "app/common/utilities.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_rebuild.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/directory.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

bool has(std::string_view what, std::string_view in) {
    return in.find(what) != std::string_view::npos;
}

std::string engineName() {
    const Value v = dbInfo(7);
    return v.strOrEmpty();
}

void Disable(const std::shared_ptr<XbpPushButton>& b) {
    if (b) b->disable();
}

// Each action runs an operation that may meet a run-time error; a break out of the error handler ends the
// action, and the window stays.
template <void (*Op)(IndexManager&)>
void Guarded(IndexManager& m) {
    try {
        Op(m);
    } catch (const BreakException&) {
    }
}

void DestroyAndShow(IndexManager& m) {
    DestroyTag(m);
    ShowIndexInfo(m, ordNumber());
}

void CloseAndShow(IndexManager& m) {
    CloseIndexFile(m);
    ShowIndexInfo(m, ordNumber());
}

void OpenAndShow(IndexManager& m) {
    OpenIndexFile(m);
    ShowIndexInfo(m, ordNumber());
}

void MarkedOrder(IndexManager& m) {
    const std::vector<int> rows = m.oOrdList->getData();
    ShowIndexInfo(m, rows.empty() ? 0 : rows[0] - 1);
}

// A new order is marked in the list: the details follow the mark.
void CreateAndShow(IndexManager& m) {
    CreateIndex(m);
    MarkedOrder(m);
}

void ComboLook(XbpComboBox& c) {
    c.type = COMBO_DROPDOWN;
    c.tabStop = true;
}

void SingleWithScroll(XbpListBox& l) {
    l.horizScroll = true;
}

}  // namespace

std::string OrderRowText(int nOrder) {
    const std::string name = ordName(nOrder);
    return name.empty() ? Ntrim(Value(nOrder)) : name;
}

void MarkOrderRow(IndexManager& m, int row) {
    if (row >= 1 && row <= m.oOrdList->numItems()) m.oOrdList->setData({row});
}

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
    MarkOrderRow(m, ordNumber() + 1);
    ShowIndexInfo(m, ordNumber());
    RefreshFocusBrowse();
}

void OpenIndexFile(IndexManager& m) {
    const std::string name = m.oFileList->sle()->getData();
    if (name.empty()) return;
    for (int n = 1; n <= ordCount(); ++n)
        if (upperAscii(ordBagName(n)) == upperAscii(name)) return;
    const auto s = editorState();
    ordListAdd((s ? s->cPath : std::string()) + name);
    ordSetFocus(ordCount());
    m.oOrdList->addItem(OrderRowText(ordNumber()));
    MarkOrderRow(m, m.oOrdList->numItems());
    EnableOrderButtons(m);
}

void CloseIndexFile(IndexManager& m) {
    ordListClear();
    m.oOrdList->clear();
    m.oOrdList->addItem("<Natural Order>");
    if (ordCount() == 0) {
        Disable(m.oPBClose);
        Disable(m.oPBReIndex);
        Disable(m.oPBSelect);
    }
}

void SetIndex() {
    const auto s = editorState();
    if (!s || !s->oFocusBrowse) return;
    const std::string engine = engineName();
    if (!has("NTX", engine) && !has("CDX", engine)) return;
    const bool cdx = has("CDX", upperAscii(engine));

    ModalFrame frame({.size = {474, 453}, .title = "Table Index Options", .taskList = false},
                     ModalFrame::Of<IndexManager>());
    auto& m = frame.dialogAs<IndexManager>();
    m.cEngine = engine;
    const auto da = frame.drawingArea();

    const auto fileGroup = GroupBox(da, {8, 318}, {450, 96}, "Select Index File");
    Label(fileGroup, {8, 46}, {76, 24}, "Index File");
    m.oFileList = frame.adopted(createControl<XbpComboBox>(fileGroup, {92, 46}, {344, 24}, EntryColours(),
                                                           PresParams{{PP_COMBO_LOOK, 0}}, Name("Index File"),
                                                           ComboLook));
    m.oFileList->sle()->setEditable(false);
    m.oPBIndex =
        Button(fileGroup, {92, 12}, {130, 24}, "Open Index File", ButtonColours(), Name("Open Index File"));
    on(m.oPBIndex, &XbpPushButton::activate, Guarded<OpenAndShow>);
    const int nControl = ordNumber();
    if (const std::string bag = ordBagName(nControl); nControl > 0 && !has(".CDX", upperAscii(bag)))
        m.oFileList->sle()->setData(upperAscii(bag));
    const Value files = directory(s->cPath + "*" + ordBagExt());
    if (files.isArray())
        for (const Value& f : *files.arr()) m.oFileList->addItem(upperAscii((*f.arr())[F_NAME - 1].str()));
    if (cdx) {
        m.oFileList->disable();
        m.oPBIndex->disable();
    }

    const auto orderGroup = GroupBox(da, {8, 44}, {450, 268}, "Select Index");
    m.oOrdList = frame.adopted(Entry<XbpListBox>(orderGroup, {12, 44}, {170, 200}, Name("Orders"), TabStop));
    m.oTagInfo =
        Entry<XbpListBox>(orderGroup, {190, 44}, {248, 200}, Name("Details"), TabStop, SingleWithScroll);
    RecessedBox(orderGroup, {12, 10}, {426, 26});
    m.oReindex = createControl<ProgressBar>(orderGroup, {12, 10}, {426, 26});
    m.oReindex->hide();
    on(m.oOrdList, &XbpListBox::itemMarked, Guarded<MarkedOrder>);
    on(m.oOrdList, &XbpListBox::itemSelected, Guarded<SelectOrder>);

    m.oOrdList->addItem("<Natural Order>");
    const Value orders = ordList();
    const int count = orders.isArray() ? int(orders.arr()->size()) : 0;
    for (int n = 1; n <= count; ++n) m.oOrdList->addItem(OrderRowText(n));
    MarkOrderRow(m, ordNumber() + 1);
    ShowIndexInfo(m, ordNumber());

    const Size button{84, 28};
    ActionButton(da, {8, 8}, button, "New", Guarded<CreateAndShow>, ButtonColours(), Name("New"));
    m.oPBClose = cdx ? ActionButton(da, {99, 8}, button, "Destroy", Guarded<DestroyAndShow>, ButtonColours(),
                                    Name("Destroy"))
                     : ActionButton(da, {99, 8}, button, "Close", Guarded<CloseAndShow>, ButtonColours(),
                                    Name("Close"));
    m.oPBReIndex =
        ActionButton(da, {190, 8}, button, "Reindex", Guarded<ReIndex>, ButtonColours(), Name("Reindex"));
    m.oPBSelect =
        ActionButton(da, {281, 8}, button, "Select", Guarded<SelectOrder>, ButtonColours(), Name("Select"));
    ActionButton(da, {372, 8}, button, "Exit", QuitDialog, ButtonColours(), Name("Exit"));
    if (ordCount() == 0) {
        m.oPBClose->disable();
        m.oPBSelect->disable();
    }
    frame.run(m.oFileList, FocusBrowse());
}

}  // namespace zy::tools
