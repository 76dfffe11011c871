// "Create Index": the dialog, its field picker and the creation of the order.
#include "app/tableeditor/tools/index_create.h"

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/forms/modal_frame.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/tools/index_form_parts.h"
#include "app/tableeditor/tools/index_manager.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/counting_block.h"
#include "platform/value/text.h"

namespace zy::tools {

namespace {

using namespace xpp;
using namespace kit;

// "Create" is enabled while a key is given and the tag suits the engine.
void CreateState(XbpDialog& dialog) {
    auto& d = static_cast<CreateIndexDialog&>(dialog);
    if (IndexFormComplete(d.oIndexkey->getData(), d.oTagName->getData(), d.cEngine))
        d.oPBCreate->enable();
    else
        d.oPBCreate->disable();
}

void CreateAndClose(CreateIndexDialog& d) {
    if (IndexCreate(d)) PostDialogQuit();
}

}  // namespace

std::string DefaultIndexName(const std::string& cFile) {
    const std::string stem = cFile.size() > 4 ? cFile.substr(0, cFile.size() - 4) : std::string();
    const std::string name = stem + ordBagExt();
    const std::size_t sep = name.find_last_of("/\\");
    const std::size_t at = sep == std::string::npos ? 0 : sep + 1;
    return name.substr(0, at) + upperAscii(name.substr(at));
}

Value CountingKeyBlock(const std::string& keyText, const std::shared_ptr<ProgressBar>& bar) {
    return countingBlock(compile(keyText), [bar] { bar->increment(); });
}

void AddFieldToKey(CreateIndexDialog& d) {
    const std::vector<int> rows = d.oFieldList->getData();
    if (rows.empty()) return;
    d.oIndexkey->setData(KeyWithField(d.oIndexkey->getData(), d.oFieldList->getItem(rows[0])));
}

bool IndexCreate(CreateIndexDialog& d) {
    const auto s = editorState();
    std::string cIndexName = DefaultIndexName(s ? s->cFile : std::string());
    const XbpWindowRef focus = setAppFocus();
    if (contains("NTX", d.cEngine)) {
        cIndexName = AskNtxFile();
        setAppFocus(focus);
        if (cIndexName.empty()) return false;
    }
    const std::string key = d.oIndexkey->getData();
    const std::string forText = d.oForCond->getData();
    if (!KeyAndConditionValid(key, forText)) return false;

    d.oCreate->minimum(Value(1));
    d.oCreate->maximum(Value(double(lastRec())));
    d.oCreate->current(Value(1));
    d.oCreate->show();
    std::string failure;
    try {
        // A key or FOR that fails on a record stops the build before any file is written.
        failure = RunTypedTexts({{"Key", key, TextUse::Key}, {"For", forText, TextUse::Condition}}, [&] {
            const Value block = CountingKeyBlock(key, d.oCreate);
            ordCondSet(forText, d.oDescend->getData());
            ordCreate(cIndexName, d.oTagName->getData(), key, block, d.oUnique->getData());
        });
    } catch (const BreakException&) {
        // The error handler has told the user; nothing is added to the manager.
        d.oCreate->hide();
        return false;
    }
    d.oCreate->hide();
    if (!failure.empty()) {
        Errm(failure);
        return false;
    }
    if (const auto m = d.manager.lock()) {
        m->oOrdList->addItem(OrderRowText(ordNumber()));
        MarkOrderRow(*m, m->oOrdList->numItems());
        EnableOrderButtons(*m);
    }
    return true;
}

void CreateIndex(IndexManager& m) {
    ModalFrame frame({.size = {584, 429}, .title = "Create Index", .taskList = false},
                     ModalFrame::Of<CreateIndexDialog>());
    auto& d = frame.dialogAs<CreateIndexDialog>();
    d.manager = m.self<IndexManager>();
    d.cEngine = m.cEngine;
    const auto da = frame.drawingArea();

    const auto fields = GroupBox(da, {8, 8}, {230, 382}, "Fields");
    d.oFieldList = frame.adopted(Entry<XbpListBox>(fields, {12, 12}, {206, 348}, Name("Fields"), TabStop));
    AddFields([&d](const std::string& item) { d.oFieldList->addItem(item); });
    if (d.oFieldList->numItems() > 0) d.oFieldList->setData({1});
    on(d.oFieldList, &XbpListBox::itemSelected, AddFieldToKey);

    const auto keyGroup = GroupBox(da, {246, 262}, {322, 128}, "Index Key");
    d.oIndexkey = frame.adopted(
        Entry<XbpMle>(keyGroup, {12, 12}, {298, 94}, Name("Index Key"), TabStop, NoHorizontalScroll));

    const auto options = GroupBox(da, {246, 122}, {322, 134}, "Index Options");
    Label(options, {8, 84}, {50, 24}, "For");
    d.oForCond = frame.adopted(Entry<XbpSle>(options, {66, 84}, {244, 24}, Name("For"), TabStop));
    d.oDescend =
        frame.adopted(createControl<XbpCheckBox>(options, {176, 48}, {130, 24}, Name("Descending"),
                                                 [](XbpCheckBox& c) { IndexFlagBox(c, "Descending"); }));
    d.oUnique = frame.adopted(createControl<XbpCheckBox>(options, {66, 48}, {100, 24}, Name("Unique"),
                                                         [](XbpCheckBox& c) { IndexFlagBox(c, "Unique"); }));
    Label(options, {8, 12}, {50, 24}, "Tag");
    d.oTagName = frame.adopted(Entry<XbpSle>(options, {66, 12}, {160, 24}, Name("Tag"), TabStop));
    if (!contains("CDX", d.cEngine)) d.oTagName->disable();

    const auto progress = GroupBox(da, {246, 52}, {322, 64}, "");
    RecessedBox(progress, {12, 10}, {298, 26});
    d.oCreate = createControl<ProgressBar>(progress, {12, 10}, {298, 26});
    d.oCreate->hide();

    d.oPBCreate =
        ActionButton(da, {246, 8}, {155, 32}, "Create", CreateAndClose, ButtonColours(), Name("Create"));
    ActionButton(da, {413, 8}, {155, 32}, "Cancel", QuitDialog, ButtonColours(), Name("Cancel"));
    frame.afterEachEvent(CreateState);
    frame.run(d.oFieldList);
}

}  // namespace zy::tools
