/*
 * Runs the memo window on behalf of its column: text comes and goes through the text area's data
 * link, and the ways out meet in endEdit, which tells the column to stop reading. The column is
 * held weakly, so it is locked before each use and its part is skipped once it is gone. Storing,
 * ending and repainting have a fixed order in storeAndEnd; storeText leaves the repaint to its
 * caller.
 */
#include "app/getfields/memo_edit_dialog.h"

#include <utility>

#include "app/getfields/xbp_get_column.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

constexpr int kAltO = xpp::KEY_ALT + xpp::KEY_VIRTUAL + 'O';
constexpr int kAltU = xpp::KEY_ALT + xpp::KEY_VIRTUAL + 'U';
constexpr int kAltUp = xpp::KEY_ALT + xpp::KEY_UP;
constexpr int kAltDown = xpp::KEY_ALT + xpp::KEY_DOWN;

}  // namespace

MemoEditDialog::MemoEditDialog(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                               xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : MemoEdit_Layout(std::move(oParent), std::move(oOwner), aPos, aSize, std::move(aPP), lVisible) {
    xpp::on(*this, &xpp::XbpDialog::close, &MemoEditDialog::endEdit);
    xpp::on(*this, &xpp::XbpWindow::setInputFocus, &MemoEditDialog::passFocus);
}

void MemoEditDialog::passFocus() {
    if (isVisible() && MLE) {
        xpp::setAppFocus(MLE);
    } else if (auto c = controller.lock()) {
        if (auto b = c->browser()) xpp::setAppFocus(b);
    }
}

// The base class makes the controls, so it must run before anything is wired to them. A data link
// assigned before this point waited in pendingLink_ and is handed over here.
void MemoEditDialog::createLayout() {
    MemoEdit_Layout::createLayout();
    MLE->dataLink = pendingLink_;
    xpp::on(btnOk, &xpp::XbpPushButton::activate, [](MemoEditDialog& d) { d.storeAndEnd(); });
    // Tab and Shift+Tab leave the text area for the browse's next or previous cell (see tabLeadsTo): the
    // column's keys, as typed into the window.
    xpp::on(MLE, &xpp::XbpWindow::keyboard, [](MemoEditDialog& d, const xpp::Value& mp1) {
        if (mp1.isNumber() && (int(mp1.num()) == xpp::KEY_TAB || int(mp1.num()) == xpp::KEY_SH_TAB))
            d.keyboard(int(mp1.num()));
    });
    // Alt+Up and Alt+Down load another record's text: what is typed after them is for that text.
    MLE->holdKeysBehind({kAltUp, kAltDown});
    xpp::on(bntUndo, &xpp::XbpPushButton::activate, [](MemoEditDialog& d) {
        // Undo comes before the end of the edit, and nothing is stored on this path.
        d.undo();
        d.endEdit();
    });
    xpp::on(drawingArea(), &xpp::XbpWindow::resize,
            [](MemoEditDialog& d, const xpp::Value&, const xpp::Value& mp2) {
                // A resize can arrive before the text area exists or without a size; both are
                // ignored.
                if (!d.MLE || !mp2.isArray() || mp2.arr()->size() < 2) return;
                const auto& a = *mp2.arr();
                // The margins are those of the layout: 8 on the left and right, 48 below for the
                // buttons and 8 above. A drawing area of 300 by 200 gives a text area of 284 by
                // 144.
                d.MLE->setSize({int(a[0].num()) - 16, int(a[1].num()) - 56});
            });
}

xpp::Value MemoEditDialog::dataLink() const {
    return MLE ? MLE->dataLink : pendingLink_;
}

void MemoEditDialog::dataLink(const xpp::Value& bLink) {
    pendingLink_ = bLink;
    if (MLE) MLE->dataLink = bLink;
}

bool MemoEditDialog::changed() const {
    return MLE && MLE->changed();
}

void MemoEditDialog::changed(const xpp::Value& lChanged) {
    if (MLE && lChanged.isLogical()) MLE->setChanged(lChanged.log());
}

bool MemoEditDialog::setData() {
    if (!isVisible()) show();
    return MLE && MLE->setData();
}

bool MemoEditDialog::setData(const std::string& cText) {
    if (!isVisible()) show();
    return MLE && MLE->setData(cText);
}

std::string MemoEditDialog::storeText() {
    if (!MLE) return {};
    std::string text = MLE->getData();
    MLE->setChanged(false);
    return text;
}

std::string MemoEditDialog::getData() {
    if (!MLE) return {};
    std::string text = storeText();
    if (auto c = controller.lock())
        if (auto b = c->browser()) b->refreshCurrent();
    return text;
}

std::string MemoEditDialog::editBuffer() const {
    return MLE ? MLE->editBuffer() : std::string();
}

bool MemoEditDialog::clear() {
    return MLE && MLE->clear();
}

bool MemoEditDialog::undo() {
    return MLE && MLE->undo();
}

bool MemoEditDialog::setMarked(std::pair<int, int> aMarked) {
    return MLE && MLE->setMarked(aMarked);
}

// The row is repainted once the edit has ended: repainted while the column edits, its cell would open the
// window again.
void MemoEditDialog::storeAndEnd() {
    storeText();
    // Locked before endEdit, so the column stays alive until its row is repainted.
    auto c = controller.lock();
    endEdit();
    if (auto b = c ? c->browser() : nullptr) {
        b->refreshCurrent();
        b->forceStable();
    }
}

void MemoEditDialog::endEdit() {
    auto c = controller.lock();
    if (!c) return;
    c->killRead();
    if (auto b = c->browser()) b->forceStable();
}

void MemoEditDialog::keyboard(int nKey) {
    auto c = controller.lock();
    switch (nKey) {
        case xpp::KEY_ALT_F4:
            endEdit();
            return;
        case kAltUp:
        case kAltDown:
            // The column gets the plain arrow key, as if it had been pressed in the browse.
            if (c) c->keyBoard(nKey == kAltUp ? xpp::KEY_UP : xpp::KEY_DOWN);
            // Moving the browse can take the focus from the text area; it is fetched back only
            // while the window is still shown.
            if (MLE && isVisible()) xpp::setAppFocus(MLE);
            return;
        case kAltO:
            storeAndEnd();
            return;
        case kAltU:
            // Loads the text anew through the data link, where the button calls the text area's
            // own undo.
            if (MLE) MLE->setData();
            endEdit();
            return;
        default:
            // The column is asked first; the window's default handling sees a key only when the
            // column declines it or is gone.
            if (!c || !c->keyBoard(nKey)) XbpDialog::onKeyboard(nKey);
    }
}

void MemoEditDialog::onKeyboard(int nKey) {
    keyboard(nKey);
}

}  // namespace zy
