/*
 * Wraps a Qt list, whose rows count from 0, for callers who count from 1. What the user marks or
 * chooses leaves the list as a posted event, and handleEvent() turns that into the callbacks.
 * Methods that could disturb the selection block the list's signals while they work, so the
 * program's own changes post nothing.
 */
#include "platform/gui/xbp_list_box.h"

#include <QListWidget>
#include <algorithm>

#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// The cast is unchecked: w must be the list that createWidget() made.
QListWidget* list(QWidget* w) {
    return static_cast<QListWidget*>(w);
}

std::vector<int> marked(QListWidget* l) {
    std::vector<int> out;
    // Walks the rows from the top, so the numbers ascend whatever order the user clicked in: rows
    // 2 and 0 give {1, 3}.
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->isSelected()) out.push_back(i + 1);
    return out;
}

Value asArray(const std::vector<int>& items) {
    Array a;
    for (int i : items) a.push_back(i);
    return Value::array(std::move(a));
}

}  // namespace

bool XbpListBox::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpListBox") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpListBox::createWidget(QWidget* qtParent) {
    auto* l = new QListWidget(qtParent);
    switch (markMode) {
        case LIST_MARK_MULTIPLE:
            l->setSelectionMode(QAbstractItemView::MultiSelection);
            break;
        case LIST_MARK_EXTENDED:
            l->setSelectionMode(QAbstractItemView::ExtendedSelection);
            break;
        default:
            l->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    l->setHorizontalScrollBarPolicy(horizScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setVerticalScrollBarPolicy(vertScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    l->setFocusPolicy(Qt::StrongFocus);
    auto post = poster();
    // The marks are read when the signal comes, so the event carries the state of that moment even
    // if it is handled later. The list is also the connection's context, which ends the connection
    // with the widget.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l,
                     [l, post] { post(EVENT_ITEM_MARKED, asArray(marked(l))); });
    QObject::connect(l, &QListWidget::itemActivated, l,
                     [l, post](QListWidgetItem* it) { post(EVENT_ITEM_SELECTED, l->row(it) + 1); });
    return l;
}

int XbpListBox::addItem(const std::string& text) {
    return queryWidget(0, [&](QWidget* w) {
        // Silences the list widget's own signals until the return; its model still tells the view
        // about the new row, so the display stays right.
        const QSignalBlocker quiet(w);
        list(w)->addItem(guiimpl::toQt(text));
        return list(w)->count();
    });
}

bool XbpListBox::insItem(int pos, const std::string& text) {
    return queryWidget(false, [&](QWidget* w) {
        // One past the end is allowed and appends: with 3 items, 4 is accepted and 5 refused.
        if (pos < 1 || pos > list(w)->count() + 1) return false;
        const QSignalBlocker quiet(w);
        list(w)->insertItem(pos - 1, guiimpl::toQt(text));
        return true;
    });
}

bool XbpListBox::delItem(int pos) {
    return queryWidget(false, [&](QWidget* w) {
        if (pos < 1 || pos > list(w)->count()) return false;
        const QSignalBlocker quiet(w);
        // takeItem() hands the item over to the caller, so it must be deleted here.
        delete list(w)->takeItem(pos - 1);
        return true;
    });
}

bool XbpListBox::setItem(int pos, const std::string& text) {
    return queryWidget(false, [&](QWidget* w) {
        if (pos < 1 || pos > list(w)->count()) return false;
        // Needs no signal blocker: a new text changes neither the selection nor the activation,
        // the two signals connected.
        list(w)->item(pos - 1)->setText(guiimpl::toQt(text));
        return true;
    });
}

std::string XbpListBox::getItem(int pos) const {
    return queryWidget(std::string(), [&](QWidget* w) {
        if (pos < 1 || pos > list(w)->count()) return std::string();
        return guiimpl::fromQt(list(w)->item(pos - 1)->text());
    });
}

int XbpListBox::numItems() const {
    return queryWidget(0, [](QWidget* w) { return list(w)->count(); });
}

bool XbpListBox::clear() {
    return withWidget([](QWidget* w) {
        const QSignalBlocker quiet(w);
        list(w)->clear();
    });
}

std::vector<int> XbpListBox::getData() const {
    return queryWidget(std::vector<int>{}, [](QWidget* w) { return marked(list(w)); });
}

bool XbpListBox::setData(const std::vector<int>& items) {
    return withWidget([&](QWidget* w) {
        QListWidget* l = list(w);
        const QSignalBlocker quiet(w);
        l->clearSelection();
        bool first = true;
        for (int i : items) {
            if (i < 1 || i > l->count()) continue;
            // NoUpdate moves the current row without touching the selection, which the loop sets
            // itself. In a list of 5 items that allows several marks, {0, 3, 2} skips 0, makes
            // item 3 current and marks 3 and 2.
            if (first) l->setCurrentRow(i - 1, QItemSelectionModel::NoUpdate);
            l->item(i - 1)->setSelected(true);
            first = false;
        }
    });
}

void XbpListBox::onItemMarked(const Value& m) {
    fire(itemMarked, m);
}
void XbpListBox::onItemSelected(int item) {
    fire(itemSelected, item);
}

// A selection event whose mp1 is not a number goes on to the base class like any foreign event.
void XbpListBox::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_ITEM_MARKED)
        onItemMarked(mp1);
    else if (nEvent == EVENT_ITEM_SELECTED && mp1.isNumber())
        onItemSelected(int(mp1.num()));
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

}  // namespace xpp
