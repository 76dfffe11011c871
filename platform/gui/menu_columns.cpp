#include "platform/gui/menu_columns.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionMenuItem>
#include <QWidgetAction>
#include <algorithm>

namespace xpp::guiimpl {

namespace {

// Room between two columns; a line stands in its middle.
constexpr int kColumnGap = 5;

// The selection letter of a caption ('&' before it; "&&" is an ampersand), upper case; none: a null char.
QChar mnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'&') {
            if (text[i + 1] != u'&') return text[i + 1].toUpper();
            ++i;
        }
    return {};
}

}  // namespace

bool MenuColumns::wanted(const std::vector<ColumnItem>& items) {
    return std::any_of(items.begin() + std::min<std::size_t>(1, items.size()), items.end(),
                       [](const ColumnItem& it) { return it.newColumn; });
}

MenuColumns::MenuColumns(std::vector<ColumnItem> items, std::function<void(int)> chosen)
    : items_(std::move(items)), chosen_(std::move(chosen)) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->hide();
    QObject::connect(bar_, &QScrollBar::valueChanged, this, [this] {
        trackPointer();
        update();
    });
}

void MenuColumns::install(QMenu* menu, std::vector<ColumnItem> items, std::function<void(int)> chosen) {
    menu->clear();
    auto* columns = new MenuColumns(std::move(items), std::move(chosen));
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(columns);  // the action owns the columns, the menu the action
    columns->menu_ = menu;
    columns->action_ = action;
    // The menu's trigger has closed the menus: report the item it was asked for.
    QObject::connect(action, &QAction::triggered, columns, [columns] {
        const int picked = std::exchange(columns->picked_, -1);
        if (picked >= 0 && columns->chosen_) columns->chosen_(picked + 1);
    });
    // The menu bar opened the menu from the keyboard: its first item is the keyboard's, as in a plain menu.
    QObject::connect(action, &QAction::hovered, columns, [columns] {
        if (columns->current_ < 0 && columns->picked_ < 0)
            columns->setCurrent(columns->nextSelectable(-1, 1));
    });
    menu->addAction(action);
    menu->installEventFilter(columns);
}

MenuColumns* MenuColumns::of(const QMenu* menu) {
    for (QAction* a : menu->actions())
        if (auto* wa = qobject_cast<QWidgetAction*>(a))
            if (auto* columns = dynamic_cast<MenuColumns*>(wa->defaultWidget())) return columns;
    return nullptr;
}

void MenuColumns::styleOption(int index, QStyleOptionMenuItem* opt) const {
    const ColumnItem& it = items_[std::size_t(index)];
    opt->initFrom(this);
    opt->palette = palette();
    opt->state = QStyle::State_None;
    if (isActiveWindow()) opt->state |= QStyle::State_Active;
    if (isEnabled() && it.enabled)
        opt->state |= QStyle::State_Enabled;
    else
        opt->palette.setCurrentColorGroup(QPalette::Disabled);
    if (index == current_) opt->state |= QStyle::State_Selected;
    opt->font = font();
    opt->fontMetrics = fontMetrics();
    opt->menuHasCheckableItems =
        std::any_of(items_.begin(), items_.end(), [](const ColumnItem& c) { return c.checked; });
    opt->checkType = it.checked ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
    opt->checked = it.checked;
    opt->menuItemType = it.separator ? QStyleOptionMenuItem::Separator
                        : it.submenu ? QStyleOptionMenuItem::SubMenu
                                     : QStyleOptionMenuItem::Normal;
    opt->text = it.separator ? QString() : it.text;
    opt->reservedShortcutWidth = 0;
    opt->maxIconWidth = 0;
    opt->menuRect = rect();
}

int MenuColumns::maxColumnHeight() const {
    const QScreen* s = screen();
    const int avail = s ? s->availableGeometry().height() : 600;
    const int chrome = 2 * (style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this) +
                            style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this) +
                            style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, this));
    return std::max(1, avail - chrome - bar_->sizeHint().height());
}

int MenuColumns::maxViewWidth() const {
    const QScreen* s = screen();
    const int avail = s ? s->availableGeometry().width() : 800;
    const int chrome = 2 * (style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this) +
                            style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this) +
                            style()->pixelMetric(QStyle::PM_MenuDesktopFrameWidth, nullptr, this));
    return std::max(1, avail - chrome);
}

void MenuColumns::ensureLayout() const {
    const int maxHeight = maxColumnHeight();
    if (laidOut_ && layoutFont_ == font() && layoutMaxHeight_ == maxHeight) return;
    laidOut_ = true;
    layoutFont_ = font();
    layoutMaxHeight_ = maxHeight;
    rects_.assign(items_.size(), QRect());
    columns_.clear();
    const QFontMetrics fm = fontMetrics();
    Column col;
    int y = 0, height = 0;
    auto finish = [&](int last) {
        col.last = last;
        for (int i = col.first; i <= last; ++i) rects_[std::size_t(i)].setWidth(col.width);
        columns_.push_back(col);
    };
    std::vector<QSize> sizes(items_.size());
    for (int i = 0; i < count(); ++i) {
        QStyleOptionMenuItem opt;
        styleOption(i, &opt);
        const ColumnItem& it = items_[std::size_t(i)];
        const QSize sz =
            it.separator
                ? QSize(2, 2)
                : QSize(fm.boundingRect(QRect(), Qt::TextSingleLine | Qt::TextShowMnemonic, it.text).width(),
                        fm.height());
        sizes[std::size_t(i)] = style()->sizeFromContents(QStyle::CT_MenuItem, &opt, sz, this);
    }
    // The items' own column starts hold when every column they make fits the screen's height; on a screen
    // too low for one of them, the columns break at the bottom only, so that they are all alike rather
    // than a full column and a short rest in turn.
    bool marksFit = true;
    for (int i = 0, run = 0; i < count(); ++i) {
        if (i > 0 && items_[std::size_t(i)].newColumn) run = 0;
        run += sizes[std::size_t(i)].height();
        if (run > maxHeight) marksFit = false;
    }
    for (int i = 0; i < count(); ++i) {
        const ColumnItem& it = items_[std::size_t(i)];
        const QSize sz = sizes[std::size_t(i)];
        if (i > col.first && ((marksFit && it.newColumn) || y + sz.height() > maxHeight)) {
            finish(i - 1);
            col = Column{col.x + col.width + kColumnGap, 0, i, i};
            y = 0;
        }
        rects_[std::size_t(i)] = QRect(col.x, y, 0, sz.height());
        y += sz.height();
        height = std::max(height, y);
        col.width = std::max(col.width, sz.width());
    }
    if (count() > 0) finish(count() - 1);
    content_ = QSize(columns_.empty() ? 0 : columns_.back().x + columns_.back().width, height);
}

QSize MenuColumns::sizeHint() const {
    ensureLayout();
    const bool scrolls = content_.width() > maxViewWidth();
    return {std::min(content_.width(), maxViewWidth()),
            content_.height() + (scrolls ? bar_->sizeHint().height() : 0)};
}

void MenuColumns::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        laidOut_ = false;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void MenuColumns::showEvent(QShowEvent* event) {
    // Each opening starts at the first column with no item lit. A pointer resting where the menu opens lights
    // nothing until the mouse moves: the menu opened from the keyboard keeps the keyboard's start (its first
    // item), also while it scrolls back under the pointer.
    current_ = -1;
    picked_ = -1;
    pressed_ = false;
    keyboardAt_ = QCursor::pos();
    keyboardHolds_ = true;
    bar_->setValue(0);
    QWidget::showEvent(event);
}

void MenuColumns::resizeEvent(QResizeEvent* event) {
    ensureLayout();
    const int over = content_.width() - width();
    if (over > 0) {
        const int h = bar_->sizeHint().height();
        bar_->setGeometry(0, height() - h, width(), h);
        bar_->setRange(0, over);
        bar_->setPageStep(width());
        bar_->setSingleStep(std::max(1, width() / std::max<int>(1, int(columns_.size()))));
        bar_->show();
    } else {
        bar_->setRange(0, 0);
        bar_->hide();
    }
    QWidget::resizeEvent(event);
}

QRect MenuColumns::itemRect(int index) const {
    ensureLayout();
    if (index < 0 || index >= count()) return {};
    return rects_[std::size_t(index)].translated(-bar_->value(), 0);
}

int MenuColumns::columnOf(int index) const {
    ensureLayout();
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (index >= columns_[c].first && index <= columns_[c].last) return int(c);
    return -1;
}

int MenuColumns::itemAt(QPoint pos) const {
    ensureLayout();
    if (bar_->isVisible() && pos.y() >= bar_->y()) return -1;
    const QPoint p = pos + QPoint(bar_->value(), 0);
    for (const Column& col : columns_)
        if (p.x() >= col.x && p.x() < col.x + col.width)
            for (int i = col.first; i <= col.last; ++i)
                if (rects_[std::size_t(i)].contains(p)) return i;
    return -1;
}

bool MenuColumns::selectable(int index) const {
    if (index < 0 || index >= count()) return false;
    const ColumnItem& it = items_[std::size_t(index)];
    return !it.separator && it.enabled;
}

void MenuColumns::setCurrent(int index) {
    if (index == current_) return;
    current_ = index;
    update();
}

void MenuColumns::scrollTo(int index) {
    const int col = columnOf(index);
    if (col < 0) return;
    const Column& c = columns_[std::size_t(col)];
    const int view = width();
    if (c.x < bar_->value())
        bar_->setValue(c.x);
    else if (c.x + c.width > bar_->value() + view)
        bar_->setValue(std::min(c.x, c.x + c.width - view));
}

int MenuColumns::nextSelectable(int from, int step) const {
    const int n = count();
    for (int k = 1; k <= n; ++k) {
        const int i = ((from + step * k) % n + n) % n;
        if (selectable(i)) return i;
    }
    return -1;
}

int MenuColumns::besideInRow(int step) const {
    const int col = columnOf(current_);
    if (col < 0) return -1;
    const int row = current_ - columns_[std::size_t(col)].first;
    for (int c = col + step; c >= 0 && c < int(columns_.size()); c += step) {
        const Column& next = columns_[std::size_t(c)];
        // The item in the same row, else the nearest one above it, else the nearest one below.
        const int same = std::min(next.first + row, next.last);
        for (int i = same; i >= next.first; --i)
            if (selectable(i)) return i;
        for (int i = same + 1; i <= next.last; ++i)
            if (selectable(i)) return i;
    }
    return -1;
}

bool MenuColumns::choose(int index) {
    if (!selectable(index)) return false;
    const ColumnItem& it = items_[std::size_t(index)];
    if (it.submenu) {
        it.submenu->popup(mapToGlobal(itemRect(index).topRight()));
        return true;
    }
    // Through the menu's own Enter on its widget action: it closes the menus (and lets the menu bar go) as
    // a pick of a plain item does, then triggers the action, which reports the item.
    picked_ = index;
    menu_->setActiveAction(action_);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    forwarding_ = true;
    QApplication::sendEvent(menu_, &enter);
    forwarding_ = false;
    if (picked_ >= 0) {  // the menu did not trigger (disabled): nothing is picked
        picked_ = -1;
        return false;
    }
    return true;
}

bool MenuColumns::handleKey(QKeyEvent* key) {
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
    int to = -1;
    switch (key->key()) {
        case Qt::Key_Up:
            to = nextSelectable(current_ < 0 ? 0 : current_, -1);
            break;
        case Qt::Key_Down:
            to = nextSelectable(current_ < 0 ? -1 : current_, 1);
            break;
        case Qt::Key_Home:
            to = nextSelectable(-1, 1);
            break;
        case Qt::Key_End:
            to = nextSelectable(0, -1);
            break;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (current_ < 0) {
                to = nextSelectable(-1, 1);
                break;
            }
            // Past the first or last column the menu bar's neighbour menu opens, as from a plain menu.
            to = besideInRow(key->key() == Qt::Key_Left ? -1 : 1);
            if (to < 0) return false;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current_ >= 0) choose(current_);
            return true;
        case Qt::Key_Escape:
            return false;
        default: {
            const QString text = key->text();
            if (text.isEmpty() || !text[0].isPrint()) return false;
            const QChar letter = text[0].toUpper();
            std::vector<int> hits;
            for (int i = 0; i < count(); ++i)
                if (selectable(i) && mnemonicOf(items_[std::size_t(i)].text) == letter) hits.push_back(i);
            if (hits.empty()) return false;
            if (hits.size() == 1) {
                choose(hits.front());
                return true;
            }
            // Several items have the letter: each press goes on to the next of them.
            const auto after = std::upper_bound(hits.begin(), hits.end(), current_);
            to = after == hits.end() ? hits.front() : *after;
        }
    }
    if (to >= 0) {
        // The keyboard's item holds while the pointer rests: scrolling the columns under a resting pointer
        // moves no highlight.
        keyboardAt_ = QCursor::pos();
        keyboardHolds_ = true;
        setCurrent(to);
        scrollTo(to);
    }
    return true;
}

bool MenuColumns::pointerResting() const {
    return keyboardHolds_ && QCursor::pos() == keyboardAt_;
}

bool MenuColumns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_ && event->type() == QEvent::KeyPress && !forwarding_ && isVisible())
        return handleKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void MenuColumns::paintEvent(QPaintEvent* event) {
    ensureLayout();
    QPainter p(this);
    const int view = bar_->isVisible() ? bar_->y() : height();
    p.setClipRect(QRect(0, 0, width(), view) & event->rect());
    const int offset = bar_->value();
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const Column& col = columns_[c];
        if (col.x + col.width + kColumnGap < offset || col.x > offset + width()) continue;
        if (c > 0) {
            p.setPen(palette().color(QPalette::Mid));
            const int x = col.x - kColumnGap / 2 - 1 - offset;
            p.drawLine(x, 0, x, view - 1);
        }
        for (int i = col.first; i <= col.last; ++i) {
            QStyleOptionMenuItem opt;
            styleOption(i, &opt);
            opt.rect = rects_[std::size_t(i)].translated(-offset, 0);
            if (!opt.rect.intersects(event->rect())) continue;
            style()->drawControl(QStyle::CE_MenuItem, &opt, &p, this);
        }
    }
}

void MenuColumns::trackPointer() {
    if (!isVisible() || pointerResting()) return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    if (!rect().contains(at)) return;
    const int i = itemAt(at);
    setCurrent(selectable(i) ? i : -1);
}

void MenuColumns::mouseMoveEvent(QMouseEvent* event) {
    // A move the scrolling makes under a resting pointer is no move of the mouse.
    if (keyboardHolds_ && event->globalPosition().toPoint() == keyboardAt_) {
        event->accept();
        return;
    }
    keyboardHolds_ = false;
    const int i = itemAt(event->position().toPoint());
    setCurrent(selectable(i) ? i : -1);
    event->accept();
}

void MenuColumns::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    event->accept();
}

void MenuColumns::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // As in a plain menu, a release picks only after a press in the menu.
    if (!std::exchange(pressed_, false) || event->button() != Qt::LeftButton) return;
    const int i = itemAt(event->position().toPoint());
    if (selectable(i)) choose(i);
}

void MenuColumns::leaveEvent(QEvent* event) {
    if (!pointerResting()) setCurrent(-1);
    QWidget::leaveEvent(event);
}

void MenuColumns::wheelEvent(QWheelEvent* event) {
    ensureLayout();
    const QPoint delta = event->angleDelta();
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    if (turn == 0 || columns_.empty()) return;
    // One column a notch: down or right shows the next column at the left edge, up or left the previous.
    const int value = bar_->value();
    int to = value;
    if (turn < 0) {
        for (const Column& col : columns_)
            if (col.x > value) {
                to = col.x;
                break;
            }
    } else {
        for (auto col = columns_.rbegin(); col != columns_.rend(); ++col)
            if (col->x < value) {
                to = col->x;
                break;
            }
    }
    bar_->setValue(to);
    event->accept();
}

}  // namespace xpp::guiimpl
