/*
 * Mirrors a tree of item objects in a QTreeWidget. An added item gets a number that is stored in
 * its Qt counterpart, and the tree's map leads from that number back to the object through a weak
 * reference. User actions travel as such numbers: a Qt signal posts an event, and handleEvent()
 * looks the number up and runs the matching handler. Changes by the program go the other way,
 * through withWidget(). create() must run first, because it makes the root that the items hang
 * from.
 */
#include "platform/gui/xbp_tree_view.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

#include "platform/gui/pictures.h"
#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// The role after this one, kIdRole + 1, holds the three picture numbers, so an icon can be rebuilt
// from the Qt item alone.
constexpr int kIdRole = Qt::UserRole + 1;

// An open item without an expanded picture keeps its normal one: with image 5 and expanded 7 it
// shows 7 when open and 5 when closed, with expanded 0 it shows 5 in both states.
QIcon iconFor(int image, int marked, int expanded, bool isOpen) {
    const int normal = isOpen && expanded ? expanded : image;
    QIcon icon;
    if (normal) icon.addPixmap(guiimpl::treePicture(normal, 16), QIcon::Normal);
    if (marked) icon.addPixmap(guiimpl::treePicture(marked, 16), QIcon::Selected);
    return icon;
}

QTreeWidget* treeOf(QWidget* w) {
    return static_cast<QTreeWidget*>(w);
}

// 0 stands for no item; ids are given out from 1, so it is never found in the map.
int idOf(QTreeWidgetItem* it) {
    return it ? it->data(0, kIdRole).toInt() : 0;
}

}  // namespace

// ---- items

XbpTreeItemRef XbpTreeViewItem::addItem(const std::string& caption, int image, int markedImage,
                                        int expandedImage, const Value& data) {
    auto tree = tree_.lock();
    if (!tree || tree->status() != XBP_STAT_CREATE) return nullptr;
    auto item = std::make_shared<XbpTreeViewItem>();
    item->tree_ = tree;
    item->parent_ = self();
    item->caption_ = caption;
    item->image_ = image;
    item->markedImage_ = markedImage;
    item->expandedImage_ = expandedImage;
    item->data_ = data;
    // Numbers are not reused, even after destroy() and a new create(), so a late event for a
    // deleted item cannot reach a newer one.
    item->id_ = tree->nextId_++;
    tree->ids_[item->id_] = item;
    children_.push_back(item);
    tree->withWidget([&](QWidget* w) {
        auto* qi = new QTreeWidgetItem();
        qi->setText(0, guiimpl::toQt(caption));
        qi->setData(0, kIdRole, item->id_);
        qi->setData(0, kIdRole + 1, QVariantList{image, markedImage, expandedImage});
        qi->setIcon(0, iconFor(image, markedImage, expandedImage, false));
        // The root has no Qt item, so its children become top-level items of the widget.
        if (qt_)
            qt_->addChild(qi);
        else
            treeOf(w)->addTopLevelItem(qi);
        item->qt_ = qi;
    });
    return item;
}

bool XbpTreeViewItem::delItem(const XbpTreeItemRef& child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return false;
    children_.erase(it);
    auto tree = tree_.lock();
    // Forget the ids of the whole branch.
    std::vector<XbpTreeItemRef> stack{child};
    while (!stack.empty()) {
        auto x = stack.back();
        stack.pop_back();
        // Once the id is gone, events already queued for the item find nothing and are ignored.
        if (tree) tree->ids_.erase(x->id_);
        for (auto& c : x->children_) stack.push_back(c);
    }
    if (tree)
        tree->withWidget([&](QWidget*) {
            // Qt deletes the descendants along with the item, so every qt_ in the branch must be
            // cleared: a caller may still hold these objects, and their methods test qt_ before
            // using it.
            delete child->qt_;  // deletes the Qt branch
            std::vector<XbpTreeItemRef> st{child};
            while (!st.empty()) {
                auto x = st.back();
                st.pop_back();
                x->qt_ = nullptr;
                for (auto& c : x->children_) st.push_back(c);
            }
        });
    // Only the removed item loses its parent; the items below it stay linked, so a held branch
    // keeps its shape.
    child->parent_.reset();
    return true;
}

bool XbpTreeViewItem::expand(bool open) {
    auto tree = tree_.lock();
    if (!tree) return false;
    if (!qt_) {
        // The invisible root is always open.
        return open;
    }
    // Signals are not blocked here, so a change made by the program also refreshes the icon and
    // posts the expanded or collapsed event, as a click does.
    return tree->withWidget([&](QWidget*) { qt_->setExpanded(open); });
}

bool XbpTreeViewItem::isExpanded() const {
    auto tree = tree_.lock();
    if (!tree) return false;
    if (!qt_) return true;
    return tree->queryWidget(false, [&](QWidget*) { return qt_->isExpanded(); });
}

bool XbpTreeViewItem::setCaption(const std::string& c) {
    // The caption is stored even when the result is false, as it is for the root, which has
    // nothing to show it on.
    caption_ = c;
    auto tree = tree_.lock();
    return tree && qt_ && tree->withWidget([&](QWidget*) { qt_->setText(0, guiimpl::toQt(c)); });
}

bool XbpTreeViewItem::setImage(int image, int markedImage, int expandedImage) {
    image_ = image;
    markedImage_ = markedImage;
    expandedImage_ = expandedImage;
    auto tree = tree_.lock();
    return tree && qt_ && tree->withWidget([&](QWidget*) {
        // The stored numbers must change with the icon, or the next opening or closing would bring
        // the old pictures back.
        qt_->setData(0, kIdRole + 1, QVariantList{image, markedImage, expandedImage});
        qt_->setIcon(0, iconFor(image, markedImage, expandedImage, qt_->isExpanded()));
    });
}

// ---- the tree

XbpTreeView::~XbpTreeView() = default;

bool XbpTreeView::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpTreeView") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpTreeView::createWidget(QWidget* qtParent) {
    auto* t = new QTreeWidget(qtParent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setRootIsDecorated(hasButtons);
    t->setItemsExpandable(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    if (!hasLines) t->setStyleSheet(QStringLiteral("QTreeView::branch { border-image: none; }"));
    auto post = poster();
    QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [post, t] {
        const auto sel = t->selectedItems();
        // A selection that becomes empty is not reported.
        if (!sel.isEmpty()) post(EVENT_ITEM_MARKED, idOf(sel.front()));
    });
    QObject::connect(t, &QTreeWidget::itemActivated, t,
                     [post](QTreeWidgetItem* it, int) { post(EVENT_ITEM_SELECTED, idOf(it)); });
    auto refreshIcon = [](QTreeWidgetItem* it) {
        const QVariant pics = it->data(0, kIdRole + 1);
        if (pics.isValid()) {
            const auto l = pics.toList();
            // The order is that of the lists stored by addItem() and setImage(): normal, marked,
            // expanded.
            it->setIcon(0, iconFor(l[0].toInt(), l[1].toInt(), l[2].toInt(), it->isExpanded()));
        }
    };
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [post, refreshIcon](QTreeWidgetItem* it) {
        refreshIcon(it);
        post(EVENT_TREE_EXPANDED, idOf(it));
    });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [post, refreshIcon](QTreeWidgetItem* it) {
        refreshIcon(it);
        post(EVENT_TREE_COLLAPSED, idOf(it));
    });
    return t;
}

void XbpTreeView::create() {
    // A second call on a created tree must stop here, since a new root would drop the existing
    // items.
    if (status() == XBP_STAT_CREATE) return;
    XbpWindow::create();
    root_ = std::make_shared<XbpTreeViewItem>();
    root_->tree_ = self<XbpTreeView>();
}

void XbpTreeView::destroy() {
    ids_.clear();
    root_.reset();
    XbpWindow::destroy();
}

// Gives nullptr both for an unknown number and for an item that no one holds any longer.
XbpTreeItemRef XbpTreeView::itemOfId(int id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second.lock();
}

XbpTreeItemRef XbpTreeView::focusItem() const {
    // Only the number comes out of the widget query; the object is looked up afterwards.
    return itemOfId(queryWidget(0, [](QWidget* w) { return idOf(treeOf(w)->currentItem()); }));
}

XbpTreeItemRef XbpTreeView::selectedItem() const {
    return itemOfId(queryWidget(0, [](QWidget* w) {
        const auto sel = treeOf(w)->selectedItems();
        return sel.isEmpty() ? 0 : idOf(sel.front());
    }));
}

bool XbpTreeView::setFocusItem(const XbpTreeItemRef& item) {
    if (!item || !item->qt_) return false;
    return withWidget([&](QWidget* w) {
        const QSignalBlocker block(w);
        auto* t = treeOf(w);
        // NoUpdate moves the keyboard cursor and leaves the selection as it was.
        t->setCurrentItem(item->qt_, 0, QItemSelectionModel::NoUpdate);
    });
}

bool XbpTreeView::setSelectedItem(const XbpTreeItemRef& item) {
    return withWidget([&](QWidget* w) {
        // Keeps the program's own selection from being posted as EVENT_ITEM_MARKED. Only the tree
        // widget's signals are blocked; its selection model is a separate object, so the view
        // still updates.
        const QSignalBlocker block(w);
        auto* t = treeOf(w);
        t->clearSelection();
        if (item && item->qt_) t->setCurrentItem(item->qt_, 0, QItemSelectionModel::ClearAndSelect);
    });
}

// An override that does not call this version keeps the callback from running; the same holds for
// the three handlers below.
void XbpTreeView::onItemMarked(const XbpTreeItemRef& item) {
    fire(itemMarked, Value(item));
}
void XbpTreeView::onItemSelected(const XbpTreeItemRef& item) {
    fire(itemSelected, Value(item));
}
void XbpTreeView::onItemExpanded(const XbpTreeItemRef& item) {
    fire(itemExpanded, Value(item));
}
void XbpTreeView::onItemCollapsed(const XbpTreeItemRef& item) {
    fire(itemCollapsed, Value(item));
}

void XbpTreeView::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    // Events of other kinds pass here too: a resize carries an array, gives 0, and goes on to
    // XbpWindow unchanged.
    const int id = mp1.isNumber() ? int(mp1.num()) : 0;
    switch (nEvent) {
        case EVENT_ITEM_MARKED:
            // The local reference keeps the item alive while its handler runs, even if the handler
            // deletes it from the tree.
            if (auto it = itemOfId(id)) onItemMarked(it);
            break;
        case EVENT_ITEM_SELECTED:
            if (auto it = itemOfId(id)) onItemSelected(it);
            break;
        case EVENT_TREE_EXPANDED:
            if (auto it = itemOfId(id)) onItemExpanded(it);
            break;
        case EVENT_TREE_COLLAPSED:
            if (auto it = itemOfId(id)) onItemCollapsed(it);
            break;
        default:
            XbpWindow::handleEvent(nEvent, mp1, mp2);
    }
}

}  // namespace xpp
