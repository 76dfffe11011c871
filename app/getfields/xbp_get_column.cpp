#include "app/getfields/xbp_get_column.h"

#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/keys.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/sys/error.h"
#include "platform/sys/events.h"

namespace zy {

namespace {

// The column of this thread whose edit mode is on. Per thread, because each table-editor thread runs its
// own browses: ending one thread's edit must never reach another thread's widgets.
thread_local std::weak_ptr<XbpGetColumn> tActiveColumn;

}  // namespace

std::shared_ptr<XbpGetColumn> XbpGetColumn::activeColumn() {
    return tActiveColumn.lock();
}

XbpGetColumn::XbpGetColumn(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size,
                           xpp::PresParams pp, bool visible)
    : XbpColumn(parent, owner, pos, size, std::move(pp), visible) {
    setHome = true;
    if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(parent)) browser_ = b;
}

XbpGetColumn::~XbpGetColumn() = default;

void XbpGetColumn::create() {
    XbpColumn::create();
    xpp::on(dataArea(), &xpp::XbpWindow::lbDblClick, [](XbpGetColumn& c, const xpp::Value& mp1) {
        if (mp1.isArray() && mp1.arr()->size() >= 2)
            c._lbDblClick({int((*mp1.arr())[0].num()), int((*mp1.arr())[1].num())});
    });
    xpp::on(*this, &xpp::XbpWindow::setInputFocus, [](XbpGetColumn& c) {
        if (auto b = c.browser()) xpp::setAppFocus(b);
    });
    if (!browser()) {
        for (auto p = setParent(); p; p = p->setParent()) {
            if (p == xpp::appDesktop()) break;
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(p)) {
                browser_ = b;
                break;
            }
        }
    }
    if (!browser()) {
        const xpp::Value parent = setParent() ? xpp::Value(setParent()) : xpp::Value();
        auto err = xpp::makeError(xpp::XPP_ERR_ARG_VALUE, 0, "Illegal parent defined for " + className(),
                                  "create", xpp::Value::array({parent}));
        XbpColumn::destroy();
        xpp::raiseFatal(err);
    }
}

void XbpGetColumn::destroy() {
    leftCell();
    releaseEditor();
    active_ = false;
    if (tActiveColumn.lock().get() == this) tActiveColumn.reset();
    browser_.reset();
    XbpColumn::destroy();
}

void XbpGetColumn::releaseEditor() {
    if (!xbpGet) return;
    xbpGet->controller.reset();
    if (xbpGet->status() == xpp::XBP_STAT_CREATE) xbpGet->destroy();
    xbpGet.reset();
}

// The cell's value is stored (or undone) when the editor leaves the cell; the editor hears that it lost
// the input focus only later, when the browse may stand on another record already, and an entry field
// writes its value through its data link then. Without the link it writes nothing.
void XbpGetColumn::Unlink() {
    if (xbpGet) xbpGet->dataLink = xpp::Value();
}

void XbpGetColumn::leftCell() {
    onCell_ = false;
    auto b = browser();
    auto editor = editorWindow();
    if (b && (!editor || b->keysHandedTo() == keyTaker())) b->handKeysTo(nullptr);
}

bool XbpGetColumn::passOnKey(int nKey) {
    auto b = browser();
    if (!b) return false;
    // A command of the browse (the cell clipboard's Ctrl+C, Ctrl+V, Ctrl+X) acts as on an idle cell: the
    // editor never uses it.
    if (b->takeCommandKey(nKey)) return true;
    if (onCell_) return false;
    b->handleEvent(xpp::EVENT_KEYBOARD, nKey, {});
    return true;
}

void XbpGetColumn::editorOpened() {
    if (auto sle = std::dynamic_pointer_cast<xpp::XbpSle>(editorWindow())) sle->setMarked({1, 1});
}

void XbpGetColumn::focusEditor() {
    xpp::setAppFocus(editorWindow());
}

void XbpGetColumn::createXbp() {
    auto area = dataArea();
    auto get = std::make_shared<XbpGet>(area, area, xpp::Point{}, xpp::Size{}, xpp::PresParams{}, false);
    get->controller = std::static_pointer_cast<FieldController>(self<XbpGetColumn>());
    get->dataLink = dataLink;
    if (bufferLength) get->bufferLength = *bufferLength;
    if (!picture.empty()) get->picture(xpp::Value(picture));
    get->create();
    xbpGet = std::move(get);
}

void XbpGetColumn::setPosAndSize(int nRowPos) {
    const xpp::Value r = dataArea()->cellRect(nRowPos);
    if (!r.isArray() || r.arr()->size() < 4) return;
    const auto& a = *r.arr();
    const int left = int(a[0].num()), bottom = int(a[1].num()), right = int(a[2].num()),
              top = int(a[3].num());
    editorWindow()->setPosAndSize({left, bottom}, {right - left, top - bottom});
}

bool XbpGetColumn::readOnlyWindow() const {
    auto b = browser();
    auto parent = b ? b->setParent() : nullptr;
    auto window = parent ? parent->setParent() : nullptr;
    const auto* cells = dynamic_cast<const CellEditWindow*>(window.get());
    return cells && !cells->CellsEditable();
}

XbpGetColumn& XbpGetColumn::read(int nRowPos, std::optional<int> nFirstKey) {
    auto b = browser();
    if (!b) return *this;
    if (nRowPos <= 0) nRowPos = b->rowPos();
    try {
        if (readOnlyWindow() || editRefused()) {
            // A refused opening also ends edit mode, so that the cursor cell is drawn again.
            active_ = false;
            leftCell();
            return *this;
        }
        auto self = this->self<XbpGetColumn>();
        // Edit mode moves here. The browse of another table window whose editor was left open (the user
        // clicked this one) does not take the keys back: they are this cell's.
        if (auto other = tActiveColumn.lock(); other && other != self)
            other->endEdit(other->browser() == b && other->editorHasKeys());
        tActiveColumn = self;
        if (!editorWindow()) createXbp();
        auto editor = editorWindow();
        active_ = true;
        setHome = true;
        setPosAndSize(nRowPos);
        if (xbpGet) xbpGet->dataLink = dataLink;  // linked while it is open on a cell, see Unlink
        // The editor starts from the record as the source holds it now (another program may have changed
        // it since the row was read), and the row shows that too.
        b->rereadCursorRow();
        editorData().setData();  // loads through the data link; the editor is then unchanged
        if (!editorTakesKeys()) {
            // The editor takes its keys in the window system, which moves the focus there in its own time
            // (a window may have it as soon as it shows). Before it shows, it is emptied for a first key and
            // that key is typed into it; then the keys typed into the browse since, and every key typed
            // there until the editor has the focus, are typed into it too: all in the order typed, before
            // the keys typed into it directly.
            if (nFirstKey) clearEditor();
            b->handKeysTo(keyTaker(), nFirstKey ? std::vector<int>{*nFirstKey} : std::vector<int>{});
        }
        editor->show();
        focusEditor();
        editorOpened();
        if (nFirstKey && editorTakesKeys()) clearEditor();
        editorTookFocus();
        onCell_ = true;
        if (!editorTakesKeys()) return *this;
        // From here every key typed into the browse goes to the editor, after the first key and before
        // the keys typed into the editor itself once it has the focus.
        b->handKeysTo(editor);
        if (nFirstKey) editor->handleEvent(xpp::EVENT_KEYBOARD, *nFirstKey, {});
    } catch (const xpp::BreakException&) {
        // The user cancelled a run-time error in the error handler: the opening ends here.
    }
    return *this;
}

void XbpGetColumn::hiliteRow(int nRowPos, bool lHilite, bool lFrame, bool lRepaint) {
    try {
        if (!active_) {
            if (lHilite) endEditorLeftOpen();
            XbpColumn::hiliteRow(nRowPos, lHilite, lFrame, lRepaint);
        } else if (lHilite) {
            read(nRowPos);
        } else {
            if (auto editor = editorWindow()) {
                storeChanged(nRowPos);
                editor->hide();
                Unlink();
            }
            leftCell();
            XbpColumn::hiliteRow(nRowPos, lHilite, lFrame, lRepaint);
        }
    } catch (const xpp::BreakException&) {
        // The user cancelled a run-time error in the error handler: the highlighting ends here.
    }
}

void XbpGetColumn::endEditorLeftOpen() {
    auto other = tActiveColumn.lock();
    if (other && other.get() != this && !other->onCell_ && other->staysOffCell() &&
        other->browser() == browser())
        other->killRead();
}

void XbpGetColumn::storeChanged(int nRowPos) {
    if (xbpGet && xbpGet->badDate()) {
        // An impossible date is never stored: back to the loaded value, and the user is told.
        xbpGet->Undo();
        dateRefused(*xbpGet);
    } else if (editorData().changed() && !(xbpGet && xbpGet->refuseUnfit())) {
        editorData().getData();
        XbpColumn::refreshRows(nRowPos, nRowPos);
        if (auto b = browser()) b->recordStored();
    }
}

bool XbpGetColumn::editorFocusLost(const xpp::XbpWindow& editor) {
    auto b = browser();
    if (!active_ || !onCell_ || !b || editorWindow().get() != &editor) return false;
    storeChanged(b->rowPos());
    return true;
}

void XbpGetColumn::dateRefused(XbpGet&) {
    xpp::msgBox("Illegal data");
}

void XbpGetColumn::_lbDblClick(xpp::Point aPos) {
    auto b = browser();
    if (!b) return;
    const int nRowPos = dataArea()->cellFromPos(aPos);
    active_ = true;
    if (nRowPos == b->rowPos()) read(nRowPos);
}

void XbpGetColumn::afterMove(const std::shared_ptr<xpp::XbpBrowse>& b) {
    b->forceStable();
    // Enter through the browse's key handler, now: the editor is open on the new cell before the next
    // key typed is handled, wherever that key was delivered.
    if (b->getColumn(b->colPos()).get() != this) b->handleEvent(xpp::EVENT_KEYBOARD, xpp::KEY_ENTER, {});
}

void XbpGetColumn::nextCell(const std::shared_ptr<xpp::XbpBrowse>& b, bool open) {
    if (b->colPos() == b->colCount()) {
        b->firstColumn();
        b->down();
        b->right();
    } else {
        b->right();
    }
    open ? afterMove(b) : void(b->forceStable());
}

void XbpGetColumn::previousCell(const std::shared_ptr<xpp::XbpBrowse>& b, bool open) {
    // A column on the left that opens no editor (the table browse's record numbers) counts as the row's
    // edge: the cursor wraps to the row above instead of standing where no key is taken.
    if (b->colPos() == 1 || !dynamic_cast<XbpGetColumn*>(b->getColumn(b->colPos() - 1).get())) {
        b->up();
        b->lastColumn();
    } else {
        b->left();
    }
    open ? afterMove(b) : void(b->forceStable());
}

bool XbpGetColumn::keyBoard(int nKey) {
    auto b = browser();
    if (nKey == xpp::KEY_ALT_F4) {
        if (auto w = xpp::setAppWindow()) xpp::postAppEvent(xpp::EVENT_CLOSE, {}, {}, w);
        return true;
    }
    if (!b) return false;
    if (!active_) {
        if (nKey == xpp::KEY_ENTER) {
            read(b->rowPos());
        } else if (nKey >= 32 && nKey <= 255) {
            read(b->rowPos(), nKey);
        } else if ((nKey == xpp::KEY_TAB || nKey == xpp::KEY_SH_TAB) && b->keepTabs) {
            // The cursor moves as it does with the editor open; the cell reached stays idle until a key
            // opens it.
            nKey == xpp::KEY_TAB ? nextCell(b, false) : previousCell(b, false);
            return true;
        }
        return false;
    }
    switch (nKey) {
        case xpp::KEY_ENTER:
        case xpp::KEY_TAB:
            nextCell(b, true);
            return true;
        case xpp::KEY_ESC:
            if (editorWindow()) editorData().undo();
            killRead();
            b->refreshCurrent();
            return true;
        case xpp::KEY_SH_TAB:
            previousCell(b, true);
            return true;
        case xpp::KEY_DOWN:
            b->down();
            break;
        case xpp::KEY_UP:
            b->up();
            break;
        case xpp::KEY_PGDN:
            b->pageDown();
            break;
        case xpp::KEY_PGUP:
            b->pageUp();
            break;
        case xpp::KEY_CTRL_PGDN:
            b->goBottom();
            break;
        case xpp::KEY_CTRL_PGUP:
            b->goTop();
            break;
        default:
            return false;
    }
    b->forceStable();
    return true;
}

XbpGetColumn& XbpGetColumn::killRead() {
    return endEdit(editorHasKeys());
}

bool XbpGetColumn::editorHasKeys() const {
    const auto editor = editorWindow();
    for (auto f = xpp::setAppFocus(); f && editor;
         f = std::dynamic_pointer_cast<xpp::XbpWindow>(f->setParent()))
        if (f == editor) return true;
    return false;
}

XbpGetColumn& XbpGetColumn::endEdit(bool focusBrowse) {
    if (!active_ || !postValidate()) return *this;
    if (auto editor = editorWindow()) editor->hide();
    Unlink();
    leftCell();
    active_ = false;
    if (tActiveColumn.lock().get() == this) tActiveColumn.reset();
    if (auto b = browser(); b && focusBrowse) xpp::setAppFocus(b);
    return *this;
}

XbpGetColumn& XbpGetColumn::storeAndEnd() {
    if (!active_) return *this;
    auto b = browser();
    if (b && onCell_) hiliteRow(b->rowPos(), false);
    killRead();
    if (b && !active_) b->refreshCurrent();
    return *this;
}

void XbpGetColumn::storeActiveEdit() {
    if (auto column = activeColumn()) column->storeAndEnd();
}

// The editor open on the cursor's cell is laid over it again and keeps the focus, its text and its cursor:
// it is moved where it stands, not hidden, since hiding it would take the focus from it. An editor hidden
// while the cursor is in another column stays hidden.
void XbpGetColumn::resize(xpp::Size oldSize, xpp::Size newSize) {
    XbpColumn::resize(oldSize, newSize);
    auto editor = editorWindow();
    auto b = browser();
    if (!active_ || !onCell_ || !editor || !b) return;
    setPosAndSize(b->rowPos());
    editor->show();
    focusEditor();
}

}  // namespace zy
