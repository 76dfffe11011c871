// Menus: XbpMenuBar (a dialog's menu bar, see XbpDialog::menuBar()) and XbpMenu (a drop-down menu in a menu
// bar or another menu, or a popup menu with the desktop as parent). Items are numbered from 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpMenu;

enum MenuItemStyle : int { MENU_STYLE_TEXT = 0, MENU_STYLE_SEPARATOR = 4, MENU_STYLE_NEWCOLUMN = 1024 };
enum MenuItemAttr : int { MENU_ATTR_CHECKED = 8192, MENU_ATTR_DISABLED = 16384 };

struct MenuItem {
    std::string caption;               // "~File": the tilde marks the selection letter
    std::shared_ptr<XbpMenu> submenu;  // instead of a caption: the item opens this menu (caption: its title)
    Callback action;                   // run with (item number, NIL, menu) when the item is chosen
    int style = MENU_STYLE_TEXT;       // MENU_STYLE_SEPARATOR: a separator line (caption and action unused)
    int attr = 0;                      // MENU_ATTR_CHECKED, MENU_ATTR_DISABLED

    MenuItem() = default;
    MenuItem(std::string text, Callback act = {}, int st = MENU_STYLE_TEXT, int at = 0)
        : caption(std::move(text)), action(std::move(act)), style(st), attr(at) {}
    MenuItem(const char* text, Callback act = {}, int st = MENU_STYLE_TEXT, int at = 0)
        : MenuItem(std::string(text), std::move(act), st, at) {}
    MenuItem(std::shared_ptr<XbpMenu> sub, Callback act = {}, int st = MENU_STYLE_TEXT, int at = 0)
        : submenu(std::move(sub)), action(std::move(act)), style(st), attr(at) {}

    static MenuItem separator() { return MenuItem(std::string(), {}, MENU_STYLE_SEPARATOR, 0); }
};

class XbpMenuBase : public XbpWindow {
  public:
    explicit XbpMenuBase(XbpPartRef parent, XbpPartRef owner = {});
    bool isDerivedFrom(std::string_view name) const override;

    // Appends an item; returns the number of items.
    int addItem(MenuItem item);
    // Inserts before item `pos` (numItems()+1 appends). False for a position out of range.
    bool insItem(int pos, MenuItem item);
    bool delItem(int pos);
    // Replaces item `pos`; its check mark stays.
    bool setItem(int pos, MenuItem item);
    // Item `pos`; an empty item when out of range.
    MenuItem getItem(int pos) const;
    int numItems() const { return int(items_.size()); }
    bool clear();

    bool checkItem(int pos, bool check = true);
    bool isItemChecked(int pos) const;
    bool enableItem(int pos);
    bool disableItem(int pos);
    bool isItemEnabled(int pos) const;

    Callback itemSelected;  // mp1 = item number; runs after the item's own action
    virtual void onItemSelected(int pos);
    void handleEvent(int nEvent, const Value& mp1, const Value& mp2) override;

    void create() override;

  protected:
    void releaseCallbacks() override {
        itemSelected = nullptr;
        for (MenuItem& item : items_) item.action = nullptr;
        XbpWindow::releaseCallbacks();
    }
    bool placedByParent() const override { return false; }
    bool handlesKeysItself() const override { return false; }
    // Pushes the items to the Qt menu (owner thread); while a MenuBatch holds the menu, only marks it.
    void rebuild();

    std::vector<MenuItem> items_;

  private:
    friend class MenuBatch;
    int batch_ = 0;
    bool pending_ = false;
};

// While it lives, changes to the menu's items are kept and pushed to the screen once, when it ends: many
// additions cost one rebuild instead of one each. Batches nest.
class MenuBatch {
  public:
    explicit MenuBatch(std::shared_ptr<XbpMenuBase> menu) : menu_(std::move(menu)) {
        if (menu_) ++menu_->batch_;
    }
    ~MenuBatch() {
        if (menu_ && --menu_->batch_ == 0 && menu_->pending_) {
            menu_->pending_ = false;
            menu_->rebuild();
        }
    }
    MenuBatch(const MenuBatch&) = delete;
    MenuBatch& operator=(const MenuBatch&) = delete;

  private:
    std::shared_ptr<XbpMenuBase> menu_;
};

class XbpMenuBar : public XbpMenuBase {
  public:
    using XbpMenuBase::XbpMenuBase;
    std::string className() const override { return "XbpMenuBar"; }
    bool isDerivedFrom(std::string_view name) const override;
    // The width that shows every item in one row (0 before the bar is created).
    int preferredWidth() const;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
};

class XbpMenu : public XbpMenuBase {
  public:
    using XbpMenuBase::XbpMenuBase;
    std::string className() const override { return "XbpMenu"; }
    bool isDerivedFrom(std::string_view name) const override;

    std::string title;  // its caption in the parent menu ("~File")
    std::string getTitle() const { return title; }
    // Sets the title and updates the parent menu.
    bool setTitle(const std::string& t);

    bool enable() override;
    bool disable() override;
    bool isMenuEnabled() const { return enabled_; }

    // Shows the menu as a popup with its top-left corner at `pos` (lower-left origin) in `over`'s window.
    // Returns at once; the choice arrives as an event.
    bool popup(const XbpWindowRef& over, Point pos);

  protected:
    QWidget* createWidget(QWidget* qtParent) override;

  private:
    void refreshParent();
    bool enabled_ = true;
};

}  // namespace xpp
