/*
 * Keeps a menu's items in a plain list and fills the Qt menu or menu bar anew from it after a
 * change. The editing methods alter items_ and call rebuild(), which first gathers what the widget
 * needs and then fills it in one GUI call. A chosen item comes back as a posted event with its
 * position, and onItemSelected() runs the item's action before the menu's own callback. A submenu
 * hangs in an item of its parent, so a new title or enabled state makes it refresh that item.
 */
#include "platform/gui/xbp_menu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "platform/gui/menu_columns.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/xbp_dialog.h"

namespace xpp {

namespace {

// What the GUI thread needs of one item.
struct ItemView {
    int style = 0;
    QString text;
    QMenu* submenu = nullptr;
    bool enabled = true;
    bool checked = false;
};

}  // namespace

XbpMenuBase::XbpMenuBase(XbpPartRef parent, XbpPartRef owner)
    : XbpWindow(std::move(parent), std::move(owner)) {
    visible = false;
    tabStop = false;
}

bool XbpMenuBase::isDerivedFrom(std::string_view name) const {
    return XbpWindow::isDerivedFrom(name);
}

void XbpMenuBase::create() {
    XbpWindow::create();
    // Items added before create() are only in the list, since rebuild() does nothing until the
    // status is created; this call brings them to the widget.
    rebuild();
}

int XbpMenuBase::addItem(MenuItem item) {
    items_.push_back(std::move(item));
    rebuild();
    return numItems();
}

bool XbpMenuBase::insItem(int pos, MenuItem item) {
    // One past the end is allowed and appends: with 3 items, 4 is accepted and 5 refused.
    if (pos < 1 || pos > numItems() + 1) return false;
    items_.insert(items_.begin() + (pos - 1), std::move(item));
    rebuild();
    return true;
}

bool XbpMenuBase::delItem(int pos) {
    if (pos < 1 || pos > numItems()) return false;
    items_.erase(items_.begin() + (pos - 1));
    rebuild();
    return true;
}

bool XbpMenuBase::setItem(int pos, MenuItem item) {
    if (pos < 1 || pos > numItems()) return false;
    // The check mark stays with the position: replacing a checked item by an unchecked one leaves
    // it checked, and the reverse leaves it unchecked. checkItem() is the way to change it.
    const bool checked = items_[pos - 1].attr & MENU_ATTR_CHECKED;
    item.attr = (item.attr & ~MENU_ATTR_CHECKED) | (checked ? MENU_ATTR_CHECKED : 0);
    items_[pos - 1] = std::move(item);
    rebuild();
    return true;
}

MenuItem XbpMenuBase::getItem(int pos) const {
    // Out of range gives a default item. Otherwise the answer is a copy, and changes to it show
    // only after setItem().
    if (pos < 1 || pos > numItems()) return {};
    return items_[pos - 1];
}

bool XbpMenuBase::clear() {
    items_.clear();
    rebuild();
    return true;
}

bool XbpMenuBase::checkItem(int pos, bool check) {
    if (pos < 1 || pos > numItems()) return false;
    int& attr = items_[pos - 1].attr;
    attr = check ? (attr | MENU_ATTR_CHECKED) : (attr & ~MENU_ATTR_CHECKED);
    rebuild();
    return true;
}

bool XbpMenuBase::isItemChecked(int pos) const {
    return pos >= 1 && pos <= numItems() && (items_[pos - 1].attr & MENU_ATTR_CHECKED);
}

bool XbpMenuBase::enableItem(int pos) {
    if (pos < 1 || pos > numItems()) return false;
    items_[pos - 1].attr &= ~MENU_ATTR_DISABLED;
    rebuild();
    return true;
}

bool XbpMenuBase::disableItem(int pos) {
    if (pos < 1 || pos > numItems()) return false;
    items_[pos - 1].attr |= MENU_ATTR_DISABLED;
    rebuild();
    return true;
}

bool XbpMenuBase::isItemEnabled(int pos) const {
    return pos >= 1 && pos <= numItems() && !(items_[pos - 1].attr & MENU_ATTR_DISABLED);
}

void XbpMenuBase::onItemSelected(int pos) {
    // The event was posted earlier, so the list may have shrunk since; a position now out of range
    // is dropped.
    if (pos < 1 || pos > numItems()) return;
    // A copy, because the action may delete or replace its own item, which would destroy the
    // function while it runs.
    const Callback action = items_[pos - 1].action;
    if (action) action(pos, {}, *this);
    fire(itemSelected, pos);
}

void XbpMenuBase::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_ITEM_SELECTED && mp1.isNumber())
        onItemSelected(int(mp1.num()));
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

void XbpMenuBase::rebuild() {
    if (status() != XBP_STAT_CREATE) return;
    // During a batch the wish to rebuild is only noted in pending_, and the widget keeps its old
    // items.
    if (batch_ > 0) {
        pending_ = true;
        return;
    }
    // The views are gathered before the GUI call, so the code that fills the widget reads neither
    // items_ nor the submenu objects.
    std::vector<ItemView> views;
    for (const MenuItem& it : items_) {
        ItemView v;
        v.style = it.style;
        v.enabled = !(it.attr & MENU_ATTR_DISABLED);
        v.checked = it.attr & MENU_ATTR_CHECKED;
        if (it.submenu) {
            v.text = guiimpl::mnemonicToQt(it.submenu->title);
            // A submenu without a widget gives null here, and its item is then added as a plain
            // entry bearing the submenu's title.
            v.submenu = qobject_cast<QMenu*>(guiCall([&] { return it.submenu->widget(); }));
            // The entry is enabled only if both the item and the submenu itself are.
            v.enabled = v.enabled && it.submenu->isMenuEnabled();
        } else {
            v.text = guiimpl::mnemonicToQt(it.caption);
        }
        views.push_back(v);
    }
    const Poster post = poster();
    withWidget([&](QWidget* w) {
        // Generic because QMenuBar and QMenu offer the same calls without sharing a base class
        // that has them.
        auto add = [&](auto* menu) {
            menu->clear();
            int pos = 0;
            for (const ItemView& v : views) {
                // Counted before the separator test, so positions match items_: in Open,
                // separator, Quit, the last one posts 3.
                ++pos;
                if (v.style & MENU_STYLE_SEPARATOR) {
                    menu->addSeparator();
                    continue;
                }
                QAction* act = nullptr;
                if (v.submenu) {
                    // addMenu() does not take ownership, so the submenu's widget outlives the
                    // clear() of the next rebuild.
                    act = menu->addMenu(v.submenu);
                    act->setText(v.text);
                } else {
                    act = menu->addAction(v.text);
                    QObject::connect(act, &QAction::triggered, act,
                                     [post, pos] { post(EVENT_ITEM_SELECTED, pos); });
                }
                act->setEnabled(v.enabled);
                if (v.checked) {
                    act->setCheckable(true);
                    act->setChecked(true);
                }
            }
        };
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            add(bar);
            // The dialog gives the bar its new height and the drawing area the rest.
            QEvent relayout(QEvent::LayoutRequest);
            // sendEvent() returns once the event is handled, which is why the event can live on
            // the stack; postEvent() would take ownership of it.
            if (bar->parentWidget()) QCoreApplication::sendEvent(bar->parentWidget(), &relayout);
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            std::vector<guiimpl::ColumnItem> columns;
            for (const ItemView& v : views)
                columns.push_back({.text = v.text,
                                   .separator = bool(v.style & MENU_STYLE_SEPARATOR),
                                   .newColumn = bool(v.style & MENU_STYLE_NEWCOLUMN),
                                   .enabled = v.enabled,
                                   .checked = v.checked,
                                   .submenu = v.submenu});
            // Items that start columns of their own get a menu of columns; a plain menu starts one only
            // where it reaches the bottom of the screen.
            if (guiimpl::MenuColumns::wanted(columns))
                guiimpl::MenuColumns::install(menu, std::move(columns),
                                              [post](int pos) { post(EVENT_ITEM_SELECTED, pos); });
            else
                add(menu);
        }
    });
}

bool XbpMenuBar::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpMenuBar") || XbpMenuBase::isDerivedFrom(name);
}

int XbpMenuBar::preferredWidth() const {
    return guiCall([&] {
        auto* bar = qobject_cast<QMenuBar*>(widget());
        return bar ? bar->sizeHint().width() : 0;
    });
}

QWidget* XbpMenuBar::createWidget(QWidget*) {
    // The parent widget offered is ignored: the bar belongs on the dialog's own frame, beside the
    // drawing area. If the parent is no XbpDialog, the bar has no Qt parent.
    auto dlg = std::dynamic_pointer_cast<XbpDialog>(setParent());
    QWidget* frame = dlg ? dlg->widget() : nullptr;
    auto* bar = new QMenuBar(frame);
    // Keeps the bar inside the window on platforms that have a global menu bar.
    bar->setNativeMenuBar(false);
    // A widget added to a parent already on screen stays hidden until it is shown.
    bar->show();
    return bar;
}

bool XbpMenu::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpMenu") || XbpMenuBase::isDerivedFrom(name);
}

QWidget* XbpMenu::createWidget(QWidget* qtParent) {
    auto* menu = new QMenu(qtParent);
    menu->setTitle(guiimpl::mnemonicToQt(title));
    return menu;
}

void XbpMenu::refreshParent() {
    if (auto parent = std::dynamic_pointer_cast<XbpMenuBase>(setParent())) {
        for (int i = 1; i <= parent->numItems(); ++i)
            if (parent->getItem(i).submenu.get() == this) {
                // Putting the item back unchanged looks idle, but the rebuild it causes reads this
                // submenu's title and enabled state afresh.
                parent->setItem(i, parent->getItem(i));
                return;
            }
    }
}

bool XbpMenu::setTitle(const std::string& t) {
    // Stored first: the parent's rebuild takes the text from this field, and createWidget() uses
    // it if there is no widget yet.
    title = t;
    withWidget([&](QWidget* w) { static_cast<QMenu*>(w)->setTitle(guiimpl::mnemonicToQt(t)); });
    refreshParent();
    return true;
}

bool XbpMenu::enable() {
    // Set before the refresh, because the parent's rebuild asks this menu whether it is enabled.
    enabled_ = true;
    refreshParent();
    return XbpWindow::enable();
}

bool XbpMenu::disable() {
    enabled_ = false;
    refreshParent();
    return XbpWindow::disable();
}

bool XbpMenu::popup(const XbpWindowRef& over, Point pos) {
    if (status() != XBP_STAT_CREATE) return false;
    return withWidget([&](QWidget* w) {
        QWidget* base = over ? over->widget() : nullptr;
        // Over a window, y counts upwards from its bottom edge, while Qt counts down from the top:
        // in a window 200 high, y = 30 becomes 170. Without a window the position is taken as Qt
        // screen coordinates.
        const QPoint global =
            base ? base->mapToGlobal(QPoint(pos.x, base->height() - pos.y)) : QPoint(pos.x, pos.y);
        // Returns at once, without waiting for a choice; the choice arrives later as a posted
        // event.
        static_cast<QMenu*>(w)->popup(global);
    });
}

}  // namespace xpp
