/*
 * Builds a plain container widget that can paint a picture behind its children. The picture's
 * number is copied from bitmap into the widget at creation and again by configure(), which also
 * asks for a repaint.
 */
#include "platform/gui/xbp_iwindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/gui/pictures.h"

namespace xpp {

namespace {

// The inner window's widget: the background colour, then the picture when one is set.
class PictureArea : public QWidget {
  public:
    using QWidget::QWidget;
    int picture = 0;  // 0: none

  protected:
    void paintEvent(QPaintEvent* e) override {
        if (picture == 0) return;
        QPainter p(this);
        // Drawn to the widget's present rectangle, so the picture follows its size without keeping
        // its proportions.
        p.drawPixmap(rect(), guiimpl::picturePixmap(picture));
        (void)e;
    }
};

int pictureNumber(const Value& v) {
    // 7.9 gives 7; NIL, text, 0 and negative numbers give 0, which paintEvent() takes as no
    // picture.
    return v.isNumber() && v.num() > 0 ? int(v.num()) : 0;
}

}  // namespace

bool XbpIWindow::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpIWindow") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpIWindow::createWidget(QWidget* qtParent) {
    auto* w = new PictureArea(qtParent);
    w->setFocusPolicy(Qt::NoFocus);
    w->picture = pictureNumber(bitmap);
    return w;
}

bool XbpIWindow::configure() {
    const int picture = pictureNumber(bitmap);
    return withWidget([picture](QWidget* w) {
        if (auto* area = dynamic_cast<PictureArea*>(w)) {
            area->picture = picture;
            area->update();
        }
    });
}

}  // namespace xpp
