// A drop-down menu whose items stand in columns: a column starts at an item that asks for one
// (MENU_STYLE_NEWCOLUMN) and wherever the next item would pass the bottom of the screen; on a screen too low
// for a column the items ask for, at the bottom only. Columns wider than
// the screen scroll sideways: a scroll bar under them, the wheel, and the keyboard, which brings the current
// item into view. The columns are the menu's one widget action, so the menu bar keeps its own handling
// (opening, Alt+letter, Left and Right between its menus, Esc), and an item is picked through the menu's own
// trigger, which closes the menus as any pick does. GUI thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QMenu;
class QScrollBar;
class QStyleOptionMenuItem;
class QWidgetAction;

namespace xpp::guiimpl {

struct ColumnItem {
    QString text;  // with Qt's '&' before the selection letter
    bool separator = false;
    bool newColumn = false;
    bool enabled = true;
    bool checked = false;
    QMenu* submenu = nullptr;  // the item opens this menu
};

class MenuColumns : public QWidget {
  public:
    // Whether `items` ask for columns of their own: an item after the first starts one.
    static bool wanted(const std::vector<ColumnItem>& items);
    // Replaces the actions of `menu` with `items` in columns; `chosen` runs with an item's number (from 1)
    // once the user has picked it and the menus have closed.
    static void install(QMenu* menu, std::vector<ColumnItem> items, std::function<void(int)> chosen);
    // The columns `menu` shows; null when it shows its items as a plain menu.
    static MenuColumns* of(const QMenu* menu);

    int count() const { return int(items_.size()); }
    const ColumnItem& item(int index) const { return items_[std::size_t(index)]; }
    // The item under the pointer or the keyboard's item (from 0); -1 for none.
    int current() const { return current_; }
    // Where item `index` is drawn now, in this widget (scrolled; outside the widget when scrolled away).
    QRect itemRect(int index) const;
    // Picks item `index` as Enter on it does; false for a separator or a disabled item.
    bool choose(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    struct Column {
        int x = 0, width = 0, first = 0, last = 0;  // items first..last, inclusive
    };

    MenuColumns(std::vector<ColumnItem> items, std::function<void(int)> chosen);

    void styleOption(int index, QStyleOptionMenuItem* opt) const;
    // Lays the items out for the current font, style and screen (when any of them changed).
    void ensureLayout() const;
    int maxColumnHeight() const;
    int maxViewWidth() const;
    int columnOf(int index) const;
    int itemAt(QPoint pos) const;
    bool selectable(int index) const;
    void setCurrent(int index);
    void scrollTo(int index);
    // The next selectable item from `from` in steps of `step` (±1), going round; -1 when there is none.
    int nextSelectable(int from, int step) const;
    // The selectable item of the column `step` (±1) beside the current one nearest its row; -1 at the edge.
    int besideInRow(int step) const;
    bool handleKey(QKeyEvent* key);
    void trackPointer();
    // The keyboard chose the current item, or the menu opened, and the pointer has not moved since.
    bool pointerResting() const;

    std::vector<ColumnItem> items_;
    std::function<void(int)> chosen_;
    QMenu* menu_ = nullptr;
    QWidgetAction* action_ = nullptr;
    QScrollBar* bar_ = nullptr;
    int current_ = -1;
    int picked_ = -1;       // the item the menu's trigger reports
    bool pressed_ = false;  // a button went down over the columns
    bool forwarding_ = false;
    bool keyboardHolds_ = false;  // the keyboard chose the current item (or the menu opened), the pointer at
                                  // keyboardAt_
    QPoint keyboardAt_;

    // The layout, in unscrolled coordinates.
    mutable bool laidOut_ = false;
    mutable QFont layoutFont_;
    mutable int layoutMaxHeight_ = 0;
    mutable std::vector<QRect> rects_;
    mutable std::vector<Column> columns_;
    mutable QSize content_;
};

}  // namespace xpp::guiimpl
