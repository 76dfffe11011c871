// XbpTreeView: a tree of items under an invisible root. Each item has a caption, three pictures (normal,
// marked, expanded; resource numbers, 0 none) and a data value. The focus item (where the keyboard is) and
// the selected item are kept apart: giving an item the focus does not select it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

class QTreeWidgetItem;

namespace xpp {

class XbpTreeView;
class XbpTreeViewItem;
using XbpTreeItemRef = std::shared_ptr<XbpTreeViewItem>;

class XbpTreeViewItem : public Object {
  public:
    std::string className() const override { return "XbpTreeViewItem"; }
    XbpTreeItemRef self() { return std::static_pointer_cast<XbpTreeViewItem>(shared_from_this()); }

    // Adds a child at the end (creation order) and returns it; nullptr when the tree is not created.
    XbpTreeItemRef addItem(const std::string& caption, int image = 0, int markedImage = 0,
                           int expandedImage = 0, const Value& data = {});
    // Removes a child and its branch; false when it is not a child of this item.
    bool delItem(const XbpTreeItemRef& child);
    std::vector<XbpTreeItemRef> childList() const { return children_; }
    int numItems() const { return int(children_.size()); }
    XbpTreeItemRef parentItem() const { return parent_.lock(); }

    // Opens (true) or closes the branch; an item without children has nothing to open.
    bool expand(bool open = true);
    bool isExpanded() const;

    std::string caption() const { return caption_; }
    bool setCaption(const std::string& c);
    Value getData() const { return data_; }
    void setData(const Value& d) { data_ = d; }
    bool setImage(int image, int markedImage, int expandedImage);

  private:
    friend class XbpTreeView;
    std::weak_ptr<XbpTreeView> tree_;
    std::weak_ptr<XbpTreeViewItem> parent_;
    std::vector<XbpTreeItemRef> children_;
    std::string caption_;
    int image_ = 0, markedImage_ = 0, expandedImage_ = 0;
    Value data_;
    int id_ = 0;                     // identity in events from the GUI
    QTreeWidgetItem* qt_ = nullptr;  // GUI thread only; nullptr for the root
};

class XbpTreeView : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    ~XbpTreeView() override;
    std::string className() const override { return "XbpTreeView"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    bool hasLines = true;
    bool hasButtons = true;
    bool alwaysShowSelection = true;

    void create() override;
    void destroy() override;

    // The invisible root: top-level items are its children. nullptr before create().
    XbpTreeItemRef rootItem() const { return root_; }

    // The item that has the focus (keyboard cursor) and the selected item; nullptr when none.
    XbpTreeItemRef focusItem() const;
    XbpTreeItemRef selectedItem() const;
    // Gives an item the focus without selecting it.
    bool setFocusItem(const XbpTreeItemRef& item);
    // Selects an item (and gives it the focus) and scrolls it into view, at once or, while the tree is
    // hidden, when it shows; nullptr clears the selection.
    bool setSelectedItem(const XbpTreeItemRef& item);

    // Callbacks, mp1 = the item (an object value):
    Callback itemMarked;     // the user selected an item (click, arrow keys)
    Callback itemSelected;   // the user chose an item (double click, Enter)
    Callback itemExpanded;   // a branch was opened
    Callback itemCollapsed;  // a branch was closed
    virtual void onItemMarked(const XbpTreeItemRef& item);
    virtual void onItemSelected(const XbpTreeItemRef& item);
    virtual void onItemExpanded(const XbpTreeItemRef& item);
    virtual void onItemCollapsed(const XbpTreeItemRef& item);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    // Internal: the item of an event id; nullptr when it was deleted.
    XbpTreeItemRef itemOfId(int id) const;

  protected:
    void releaseCallbacks() override {
        itemMarked = nullptr;
        itemSelected = nullptr;
        itemExpanded = nullptr;
        itemCollapsed = nullptr;
        XbpWindow::releaseCallbacks();
    }
    QWidget* createWidget(QWidget* qtParent) override;

  private:
    friend class XbpTreeViewItem;
    XbpTreeItemRef root_;
    std::map<int, std::weak_ptr<XbpTreeViewItem>> ids_;
    int nextId_ = 1;
};

enum TreeViewEvent : int {
    EVENT_TREE_EXPANDED = 1048710,  // mp1 = item id
    EVENT_TREE_COLLAPSED = 1048711,
};

}  // namespace xpp
