#include "platform/gui/xbp_browse_widgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/gui/qt_colors.h"
#include "platform/gui/qt_text.h"

namespace xpp::guiimpl {

CellStrip::CellStrip(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

std::optional<double> CellStrip::showsAt(QPoint pos) const {
    if (cells.centred || pos.y() < 0) return std::nullopt;
    const std::size_t row = std::size_t(pos.y() / std::max(1, cells.rowHeight));
    const bool activating = activated_.isValid() && pressesSoFar() == pressesBefore_ + 1 &&
                            activated_.elapsed() < QApplication::doubleClickInterval();
    const auto& shows = activating ? beforeActivation_ : cells.shows;
    return row < shows.size() ? shows[row] : std::nullopt;
}

bool CellStrip::event(QEvent* e) {
    // (A window passes its activation on to each of its shown controls.)
    if (e->type() == QEvent::WindowActivate) {
        beforeActivation_ = cells.shows;
        pressesBefore_ = pressesSoFar();
        activated_.start();
    } else if (e->type() == QEvent::WindowDeactivate) {
        activated_.invalidate();
    }
    return QWidget::event(e);
}

QFont cellFont(const QWidget* w, const std::string& name) {
    return name.empty() ? w->font() : qtFont(name);
}

void CellStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(cellFont(this, cells.font));
    const int rh = cells.rowHeight > 0 ? cells.rowHeight : 16;
    // What lies below the last cell (the room left under the last whole row) takes the strip's own colour.
    const int fill = cells.fill ? *cells.fill : cells.colors.empty() ? 0 : cells.colors.front().second;
    p.fillRect(rect(), qtColor(fill).value_or(Qt::white));
    const int n = int(cells.texts.size());
    // A caption is centred in the part of the strip that shows (a column cut at the browse's right edge shows
    // its caption there); when it does not fit that part it starts at the left, as cells do, and is cut at
    // the right only.
    QRect captionRect = rect();
    bool centre = cells.centred;
    if (cells.centred && n == 1) {
        const QRect shown = visibleRegion().boundingRect();
        if (!shown.isEmpty() && shown.right() < captionRect.right()) captionRect.setRight(shown.right());
        if (p.fontMetrics().horizontalAdvance(toQt(cells.texts[0])) > captionRect.width() - 4) {
            captionRect = rect();
            centre = false;
        }
    }
    for (int i = 0; i < n; ++i) {
        const QRect r = cells.centred && n == 1 ? captionRect : QRect(0, i * rh, width(), rh);
        auto [fg, bg] = i < int(cells.colors.size()) ? cells.colors[i] : std::pair<int, int>{-1, -2};
        const bool cursor = cells.hiliteRow == i + 1;
        if (cursor && !cells.frameOnly) {
            fg = cells.hiliteFg;
            bg = cells.hiliteBg;
        }
        if (auto c = qtColor(bg)) p.fillRect(r, *c);
        p.setPen(qtColor(fg).value_or(Qt::black));
        const Qt::Alignment a = (centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        p.drawText(r.adjusted(2, 0, -2, 0), a, toQt(cells.texts[i]));
        if (cursor && cells.frameOnly) {
            p.setPen(QPen(qtColor(cells.hiliteBg).value_or(Qt::darkBlue), 1, Qt::DotLine));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(width() - 1, 0, width() - 1, height());
}

BrowseFrame::BrowseFrame(QWidget* parent)
    : QWidget(parent),
      host_(new QWidget(this)),
      vbar_(new QScrollBar(Qt::Vertical, this)),
      hbar_(new QScrollBar(Qt::Horizontal, this)) {
    setFocusPolicy(Qt::StrongFocus);
    vbar_->setObjectName(QStringLiteral("xbpBrowseVBar"));
    hbar_->setObjectName(QStringLiteral("xbpBrowseHBar"));
    host_->setFocusPolicy(Qt::NoFocus);
    vbar_->setFocusPolicy(Qt::NoFocus);
    hbar_->setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    arrange();
}

void BrowseFrame::setBars(bool v, bool h) {
    showV_ = v;
    showH_ = h;
    arrange();
}

void BrowseFrame::resizeEvent(QResizeEvent*) {
    arrange();
    // Captions centre in the part of their column that shows, which the new size may change.
    redrawStrips();
}

void BrowseFrame::redrawStrips() {
    for (QWidget* w : host_->findChildren<QWidget*>()) w->update();
}

// The scroll bars take the wheel themselves; what reaches the frame came over the rows. One notch (120
// eighths of a degree) moves as many rows as the desktop's wheel setting says, each as an arrow key does.
void BrowseFrame::wheelEvent(QWheelEvent* e) {
    wheelRest_ += e->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0 && onWheelRows) onWheelRows(-notches * std::max(1, QApplication::wheelScrollLines()));
    e->accept();
}

void BrowseFrame::arrange() {
    const int vw = showV_ ? vbar_->sizeHint().width() : 0;
    const int hh = showH_ ? hbar_->sizeHint().height() : 0;
    vbar_->setVisible(showV_);
    hbar_->setVisible(showH_);
    vbar_->setGeometry(width() - vw, 0, vw, height() - hh);
    hbar_->setGeometry(0, height() - hh, width() - vw, hh);
    host_->setGeometry(0, 0, width() - vw, height() - hh);
}

int fontRowHeight(const QWidget* w, const std::string& name) {
    return QFontMetrics(cellFont(w, name)).height();
}

int fontTextWidth(const QWidget* w, const std::string& name, const std::string& text) {
    return QFontMetrics(cellFont(w, name)).horizontalAdvance(toQt(text));
}

}  // namespace xpp::guiimpl
