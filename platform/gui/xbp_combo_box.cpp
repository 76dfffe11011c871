#include "platform/gui/xbp_combo_box.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "platform/gui/entry_line.h"
#include "platform/gui/gui_internal.h"
#include "platform/gui/keys.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/used_keys.h"

namespace xpp {

namespace {

constexpr int kListRows = 8;

QComboBox* combo(QWidget* w) {
    return static_cast<QComboBox*>(w);
}

// The item whose text the entry part shows (trailing blanks aside, as a padded field shows it); -1 when it
// shows none of them. Of items that read alike, the current one when it is among them.
int shownItem(const QComboBox* c) {
    const QString shown = c->lineEdit()->text();
    if (c->currentIndex() >= 0 && c->itemText(c->currentIndex()) == shown) return c->currentIndex();
    const int exact = c->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (exact >= 0) return exact;
    const auto trimmed = [](QString t) {
        while (t.endsWith(u' ')) t.chop(1);
        return t;
    };
    const QString wanted = trimmed(shown);
    for (int i = 0; i < c->count(); ++i)
        if (trimmed(c->itemText(i)) == wanted) return i;
    return -1;
}

// Makes the item the entry part shows the list's current one, so that the list opens on it and Up, Down and
// the wheel step from it, whoever put the text there. The entry part keeps its text as it is.
void followShownText(QComboBox* c) {
    const int shown = shownItem(c);
    if (shown == c->currentIndex()) return;
    const QString keep = c->lineEdit()->text();
    c->setCurrentIndex(shown);
    if (c->lineEdit()->text() != keep) c->lineEdit()->setText(keep);
}

// The box's widget: the list opens on the item the entry part shows, by a click on the arrow or a key.
// A key the open list used (Esc or Enter closes it when the window system asks the list whether it takes the
// key) still comes to the box as a key press once the list is closed: the box tells the event bridge that it
// was used, so that it reaches neither the box's owner nor the dialog (where Esc would end the dialog).
class ComboWidget : public QComboBox, public guiimpl::UsedKeys {
  public:
    using QComboBox::QComboBox;
    void showPopup() override {
        followShownText(this);
        if (view()) view()->installEventFilter(this);
        QComboBox::showPopup();
    }
    bool usedAlready(const QKeyEvent& press) const override {
        return listUsed_ && listUsed_->key == press.key() && listUsed_->time == press.timestamp();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const bool key = e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress;
        if (key && watched == view() && view()->isVisible()) {
            const auto* k = static_cast<const QKeyEvent*>(e);
            listUsed_ = UsedKey{k->key(), k->timestamp()};
            // The key press that follows the list's use of the key comes in the same delivery.
            QTimer::singleShot(0, this, [this] { listUsed_.reset(); });
        }
        return QComboBox::eventFilter(watched, e);
    }
    void wheelEvent(QWheelEvent* e) override {
        followShownText(this);
        QComboBox::wheelEvent(e);
    }

  private:
    struct UsedKey {
        int key;
        quint64 time;
    };
    std::optional<UsedKey> listUsed_;  // the key the open list took last, while its delivery lasts
};

// The entry part: the combo box's own line edit, handled like any entry field.
class ComboEntry : public XbpSle {
  public:
    using XbpSle::XbpSle;
    bool isDerivedFrom(std::string_view name) const override { return XbpSle::isDerivedFrom(name); }

    void onKeyboard(int nKey) override {
        const bool listKey =
            nKey == KEY_UP || nKey == KEY_DOWN || nKey == KEY_ALT + KEY_DOWN || nKey == KEY_F1 + 3;
        if (!listKey) {
            XbpSle::onKeyboard(nKey);
            return;
        }
        withWidget([&](QWidget* e) {
            auto* c = qobject_cast<QComboBox*>(e->parentWidget());
            if (!c) return;
            if (nKey == KEY_UP || nKey == KEY_DOWN) {
                followShownText(c);
                // From no item shown, either key chooses the first.
                const int at = c->currentIndex();
                const int next = at < 0 ? 0 : at + (nKey == KEY_DOWN ? 1 : -1);
                if (next >= 0 && next < c->count()) {
                    c->setCurrentIndex(next);
                    emit c->activated(next);
                }
            } else {
                c->showPopup();
            }
        });
        fire(keyboard, nKey);
    }

    // The line edit belongs to the combo box and goes with it.
    void destroy() override { XbpPartHandler::destroy(); }

  protected:
    bool placedByParent() const override { return false; }
    QWidget* createWidget(QWidget*) override {
        auto box = std::dynamic_pointer_cast<XbpWindow>(setParent());
        QWidget* w = box ? box->widget() : nullptr;
        QLineEdit* e = w ? combo(w)->lineEdit() : nullptr;
        if (e) e->setMaxLength(bufferLength > 0 ? bufferLength : kDefaultBufferLength);
        return e;
    }
};

}  // namespace

bool XbpComboBox::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpComboBox") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpComboBox::createWidget(QWidget* qtParent) {
    auto* c = new ComboWidget(qtParent);
    c->setEditable(true);
    // The entry part is an entry field like every other (clicks into its blanks included).
    auto* entry = new guiimpl::EntryLine(c);
    entry->setPalette(c->palette());
    c->setLineEdit(entry);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFocusPolicy(Qt::StrongFocus);
    // The opened list shows up to eight items (all of a shorter list) below the entry line, whatever height
    // the layout gave the box and its list.
    c->setMaxVisibleItems(kListRows);
    if (type == COMBO_DROPDOWNLIST) c->lineEdit()->setReadOnly(true);
    QObject::connect(c, &QComboBox::activated, c,
                     [post = poster()](int index) { post(EVENT_ITEM_SELECTED, index + 1); });
    return c;
}

void XbpComboBox::create() {
    if (status() == XBP_STAT_CREATE) return;
    XbpWindow::create();
    fullHeight_ = size.height;
    withWidget([&](QWidget* w) { fitClosed(w, pos); });
    sle_ = std::make_shared<ComboEntry>(selfRef(), selfRef());
    sle_->editable = type != COMBO_DROPDOWNLIST;
    sle_->create();
}

void XbpComboBox::fitClosed(QWidget* w, Point bottomLeft) {
    auto* c = combo(w);
    const int closed = std::min(fullHeight_, c->sizeHint().height());
    w->resize(w->width(), closed);
    if (w->isWindow()) return;
    guiimpl::setChildBottom(w, bottomLeft.y + fullHeight_ - closed);
}

bool XbpComboBox::setPos(Point p, bool) {
    return withWidget([&](QWidget* w) {
        w->move(p.x, w->y());
        fitClosed(w, p);
    });
}

bool XbpComboBox::setSize(Size s, bool) {
    const Point at = currentPos();
    return withWidget([&](QWidget* w) {
        fullHeight_ = s.height;
        w->resize(s.width, w->height());
        fitClosed(w, at);
    });
}

Point XbpComboBox::currentPos() const {
    const Point shown = XbpWindow::currentPos();
    const int closed = queryWidget(fullHeight_, [](QWidget* w) { return w->height(); });
    return {shown.x, shown.y - (fullHeight_ - closed)};
}

Size XbpComboBox::currentSize() const {
    const Size shown = XbpWindow::currentSize();
    return {shown.width, status() == XBP_STAT_CREATE ? fullHeight_ : shown.height};
}

void XbpComboBox::destroy() {
    XbpWindow::destroy();
    sle_.reset();
}

int XbpComboBox::addItem(const std::string& text) {
    return queryWidget(0, [&](QWidget* w) {
        const QString keep = combo(w)->lineEdit()->text();
        combo(w)->addItem(guiimpl::toQt(text));
        combo(w)->lineEdit()->setText(keep);
        return combo(w)->count();
    });
}

bool XbpComboBox::insItem(int pos, const std::string& text) {
    return queryWidget(false, [&](QWidget* w) {
        if (pos < 1 || pos > combo(w)->count() + 1) return false;
        const QString keep = combo(w)->lineEdit()->text();
        combo(w)->insertItem(pos - 1, guiimpl::toQt(text));
        combo(w)->lineEdit()->setText(keep);
        return true;
    });
}

bool XbpComboBox::delItem(int pos) {
    return queryWidget(false, [&](QWidget* w) {
        if (pos < 1 || pos > combo(w)->count()) return false;
        const QString keep = combo(w)->lineEdit()->text();
        combo(w)->removeItem(pos - 1);
        combo(w)->lineEdit()->setText(keep);
        return true;
    });
}

bool XbpComboBox::setItem(int pos, const std::string& text) {
    return queryWidget(false, [&](QWidget* w) {
        if (pos < 1 || pos > combo(w)->count()) return false;
        const QString keep = combo(w)->lineEdit()->text();
        combo(w)->setItemText(pos - 1, guiimpl::toQt(text));
        combo(w)->lineEdit()->setText(keep);
        return true;
    });
}

std::string XbpComboBox::getItem(int pos) const {
    return queryWidget(std::string(), [&](QWidget* w) {
        if (pos < 1 || pos > combo(w)->count()) return std::string();
        return guiimpl::fromQt(combo(w)->itemText(pos - 1));
    });
}

int XbpComboBox::numItems() const {
    return queryWidget(0, [](QWidget* w) { return combo(w)->count(); });
}

bool XbpComboBox::clear() {
    return withWidget([](QWidget* w) {
        const QString keep = combo(w)->lineEdit()->text();
        combo(w)->clear();
        combo(w)->lineEdit()->setText(keep);
    });
}

std::vector<int> XbpComboBox::getData() const {
    return queryWidget(std::vector<int>{}, [](QWidget* w) {
        const int i = shownItem(combo(w));
        return i < 0 ? std::vector<int>{} : std::vector<int>{i + 1};
    });
}

bool XbpComboBox::setData(const std::vector<int>& items) {
    return withWidget([&](QWidget* w) {
        if (items.empty() || items[0] < 1 || items[0] > combo(w)->count()) return;
        combo(w)->setCurrentIndex(items[0] - 1);
    });
}

void XbpComboBox::onItemSelected(int item) {
    fire(itemSelected, item);
}

void XbpComboBox::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_ITEM_SELECTED && mp1.isNumber())
        onItemSelected(int(mp1.num()));
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

}  // namespace xpp
