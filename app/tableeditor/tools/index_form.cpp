/*
 * Runs the form between its layout and the caller's save(). createLayout fills the field list and
 * wires the controls, a picked row extends the key text, and after each event the entries are
 * tested again to set the save button. Pressing that button calls the derived class's save(),
 * which can use askNtxFile and entriesValid, and the dialog closes only when it returns true.
 */
#include "app/tableeditor/tools/index_form.h"

#include <vector>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/forms/controls.h"
#include "app/tableeditor/tools/index_form_parts.h"
#include "platform/gui/app_focus.h"
#include "platform/value/text.h"

namespace zy::tools {

using namespace xpp;
using namespace kit;

void IndexForm::createLayout() {
    IndexForm_Layout::createLayout();
    AddFields([this](const std::string& item) { oFieldList->addItem(item); });
    if (oFieldList->numItems() > 0) oFieldList->setData({1});
    on(oFieldList, &XbpListBox::itemSelected, &IndexForm::AddFieldToKey);
    // The tag then stays empty, which IndexFormComplete requires of an NTX engine before the form
    // can be saved.
    if (!contains("CDX", cEngine)) oTagName->disable();
    on(oPBCreate, &XbpPushButton::activate, &IndexForm::SaveAndClose);
    on(oPBCancel, &XbpPushButton::activate, QuitDialog);
    firstFocus = oFieldList;
}

void IndexForm::afterEachEvent() {
    if (IndexFormComplete(oIndexKey->getData(), oTagName->getData(), cEngine))
        oPBCreate->enable();
    else
        oPBCreate->disable();
}

bool IndexForm::askNtxFile(std::string& file) const {
    if (!contains("NTX", cEngine)) return true;
    // The focus is put back before the test for a cancelled dialog, so both outcomes restore it.
    const XbpWindowRef focus = setAppFocus();
    const std::string chosen = AskNtxFile();
    setAppFocus(focus);
    if (chosen.empty()) return false;
    file = chosen;
    return true;
}

bool IndexForm::entriesValid() const {
    if (!KeyAndConditionValid(oIndexKey->getData(), oForCond->getData())) return false;
    if (const std::string fault = TagNameFault(oTagName->getData(), cEngine); !fault.empty()) {
        Errm("Can't create the order: " + fault);
        return false;
    }
    return true;
}

void IndexForm::AddFieldToKey() {
    const std::vector<int> rows = oFieldList->getData();
    if (rows.empty()) return;
    oIndexKey->setData(KeyWithField(oIndexKey->getData(), oFieldList->getItem(rows[0])));
}

void IndexForm::SaveAndClose() {
    if (save()) PostDialogQuit();
}

}  // namespace zy::tools
