/*
 * Draws on a window by painting into an image that a transparent child widget keeps and shows
 * again at each repaint. The drawing functions take colours, width and font from the presentation
 * space in the calling thread, then paintOn finds or makes the layer and paints in the GUI thread.
 * The space holds the window weakly, so it does not keep it alive. The image belongs to the
 * window's surface, not to the space: spaces locked on the same window paint into the same image,
 * and the drawing outlasts unlockPS.
 */
#include "platform/gui/gra_pres_space.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/gui/qt_colors.h"
#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// The layer that keeps a window's drawing: a transparent child under the window's controls.
class DrawLayer : public QWidget {
  public:
    explicit DrawLayer(QWidget* host) : QWidget(host) {
        setObjectName(QStringLiteral("xbpGraLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // The layer is in no layout, so it watches its host to learn of size changes.
        host->installEventFilter(this);
        fit();
        // Goes beneath the controls that exist already; those made later are stacked above it by
        // Qt.
        lower();
        show();
    }
    QImage image;

    // Matches layer and image to the host. A new size means a new, empty image, so the drawing
    // made before is gone.
    void fit() {
        QWidget* host = parentWidget();
        setGeometry(0, 0, host->width(), host->height());
        if (image.size() != size()) {
            // At least 1 x 1, since an image without pixels is null and no painter can work on it.
            image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
        }
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) fit();
        // The event is only observed; the host still has to handle its resize itself.
        return false;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image);
    }
};

// Finds the layer by its object name: the class has no Q_OBJECT, so the type alone would match
// other child widgets too. Only direct children are searched, as a nested window may have a layer
// of its own.
DrawLayer* layerOf(QWidget* w, bool make) {
    if (!w) return nullptr;
    auto* layer = w->findChild<DrawLayer*>(QStringLiteral("xbpGraLayer"), Qt::FindDirectChildrenOnly);
    if (!layer && make) layer = new DrawLayer(w);
    return layer;
}

// Prefers the container that holds the child controls, so that the layer is their sibling and can
// lie under them.
QWidget* surfaceOf(const XbpWindowRef& w) {
    if (!w) return nullptr;
    QWidget* c = w->childContainer();
    return c ? c : w->widget();
}

QPoint toQt(QWidget* w, Point p) {
    // With a height of 100, y = 0 is the bottom row 99 and y = 99 the top row 0.
    return {p.x, w->height() - 1 - p.y};
}

QColor colorOf(int n) {
    // A number that has no colour is drawn in black.
    return guiimpl::qtColor(n).value_or(Qt::black);
}

// Runs fn(painter, surface) on the window's layer in the GUI thread.
template <class F>
bool paintOn(const PresSpaceRef& ps, F&& fn) {
    if (!ps) return false;
    // Holds the window object for the whole call. After unlockPS, or once the window object is
    // gone, there is nothing to lock and the drawing call answers false.
    auto w = ps->window.lock();
    if (!w) return false;
    return guiCall([&] {
        QWidget* s = surfaceOf(w);
        DrawLayer* layer = layerOf(s, true);
        if (!layer) return false;
        // Must come before the painter is opened, since it may replace the image.
        layer->fit();
        QPainter p(&layer->image);
        p.setRenderHint(QPainter::Antialiasing, false);
        fn(p, s);
        p.end();
        layer->update();
        return true;
    });
}

Value attrColor(const std::optional<int>& c) {
    return c ? Value(*c) : Value();
}

std::optional<int> colorArg(const Value& attrs, std::optional<int> old) {
    // Anything but an array with a number first leaves the colour as it was, be it set or not.
    if (attrs.isArray() && !attrs.arr()->empty() && (*attrs.arr())[0].isNumber())
        return int((*attrs.arr())[0].num());
    return old;
}

}  // namespace

PresSpaceRef lockPS(const XbpWindowRef& w) {
    if (!w || w->status() != XBP_STAT_CREATE) return nullptr;
    auto ps = std::make_shared<XbpPresSpace>(w);
    // Text is measured and drawn in the window's own font until graSetFont changes it.
    ps->font = w->setFontCompoundName();
    return ps;
}

void unlockPS(const XbpWindowRef&, PresSpaceRef& ps) {
    // Other holders of the same space are cut off too, because the window reference is cleared in
    // the shared object and not just in the caller's pointer.
    if (ps) ps->window.reset();
    ps.reset();
}

int graSetColor(const PresSpaceRef& ps, int fg, std::optional<int> bg) {
    if (!ps) return 0;
    const int old = ps->color;
    ps->color = fg;
    if (bg) ps->bgColor = *bg;
    return old;
}

bool graLine(const PresSpaceRef& ps, std::optional<Point> start, Point end) {
    if (!ps) return false;
    // Read before `current` moves to the end point below; the position moves even when nothing can
    // be painted.
    const Point from = start.value_or(ps->current);
    const int color = ps->lineColor.value_or(ps->color);
    const int width = ps->lineWidth;
    ps->current = end;
    return paintOn(ps, [&](QPainter& p, QWidget* s) {
        p.setPen(QPen(colorOf(color), width));
        p.drawLine(toQt(s, from), toQt(s, end));
    });
}

bool graBox(const PresSpaceRef& ps, Point p1, Point p2, int fill) {
    if (!ps) return false;
    const int line = ps->lineColor.value_or(ps->color);
    const int area = ps->areaColor.value_or(ps->color);
    const int width = ps->lineWidth;
    ps->current = p2;
    return paintOn(ps, [&](QPainter& p, QWidget* s) {
        // Both corners belong to the box, whichever way round they are given.
        const QPoint a = toQt(s, p1), b = toQt(s, p2);
        const QRect r(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                      QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        // The area goes first so that the outline stays visible on top of it.
        if (fill == GRA_FILL || fill == GRA_OUTLINEFILL) p.fillRect(r, colorOf(area));
        if (fill != GRA_FILL) {
            p.setPen(QPen(colorOf(line), width));
            p.setBrush(Qt::NoBrush);
            // Qt's outline reaches one pixel past the rectangle's width and height. For corners 10
            // and 19 the rectangle is 10 pixels wide; shrunk to 9, its one-pixel outline covers 10
            // to 19 exactly.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    });
}

bool graStringAt(const PresSpaceRef& ps, std::optional<Point> start, const std::string& text) {
    if (!ps) return false;
    const Point at = start.value_or(ps->current);
    const int color = ps->stringColor.value_or(ps->color);
    const std::string font = ps->font;
    // Filled in by the painting function in the GUI thread; stays 0 when there is no surface to
    // paint on.
    int advance = 0;
    const bool ok = paintOn(ps, [&](QPainter& p, QWidget* s) {
        const QFont f = guiimpl::qtFont(font);
        p.setFont(f);
        p.setPen(colorOf(color));
        const QString t = guiimpl::toQt(text);
        p.drawText(toQt(s, at), t);
        advance = QFontMetrics(f).horizontalAdvance(t);
    });
    // Set after painting, when the width is known: a text 35 pixels wide started at {10, 20}
    // leaves the position at {45, 20}.
    ps->current = {at.x + advance, at.y};
    return ok;
}

Value graSetAttrLine(const PresSpaceRef& ps, const Value& attrs) {
    if (!ps) return {};
    // Taken before the changes below. The places of elements 2 and 4, which are not kept here, are
    // answered as NIL so that the width stays element 3.
    Value old = Value::array({attrColor(ps->lineColor), Value(), Value(ps->lineWidth), Value()});
    ps->lineColor = colorArg(attrs, ps->lineColor);
    // A width below 1 is raised to 1: {NIL, NIL, 0} keeps the colour and sets a width of 1.
    if (attrs.isArray() && attrs.arr()->size() > 2 && (*attrs.arr())[2].isNumber())
        ps->lineWidth = std::max(1, int((*attrs.arr())[2].num()));
    return old;
}

Value graSetAttrArea(const PresSpaceRef& ps, const Value& attrs) {
    if (!ps) return {};
    Value old = Value::array({attrColor(ps->areaColor)});
    ps->areaColor = colorArg(attrs, ps->areaColor);
    return old;
}

Value graSetAttrString(const PresSpaceRef& ps, const Value& attrs) {
    if (!ps) return {};
    Value old = Value::array({attrColor(ps->stringColor)});
    ps->stringColor = colorArg(attrs, ps->stringColor);
    return old;
}

std::string graSetFont(const PresSpaceRef& ps, const std::string& compoundName) {
    if (!ps) return {};
    std::string old = ps->font;
    ps->font = compoundName;
    return old;
}

Value graQueryTextBox(const PresSpaceRef& ps, const std::string& text) {
    // Without a space the text is still measured, with the font that an empty name gives.
    const std::string font = ps ? ps->font : std::string();
    struct Box {
        int width = 0, ascent = 0, descent = 0;
    };
    const Box b = guiCall([&] {
        const QFontMetrics m(guiimpl::qtFont(font));
        return Box{m.horizontalAdvance(guiimpl::toQt(text)), m.ascent(), m.descent()};
    });
    auto pt = [](int x, int y) { return Value::array({x, y}); };
    // y grows upward from the base line, hence the negative descent: width 40, ascent 12 and
    // descent 3 give {0, 12}, {0, -3}, {40, 12}, {40, -3}, {40, 0}.
    return Value::array(
        {pt(0, b.ascent), pt(0, -b.descent), pt(b.width, b.ascent), pt(b.width, -b.descent), pt(b.width, 0)});
}

bool invalidateRect(const XbpWindowRef& w, std::optional<Value> rect) {
    if (!w) return false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // An array of fewer than four elements counts as no rectangle, so everything is erased.
    const bool whole = !rect || !rect->isArray() || rect->arr()->size() < 4;
    if (!whole) {
        const auto& a = *rect->arr();
        // A coordinate that is no number is taken as 0.
        auto n = [](const Value& v) { return v.isNumber() ? int(v.num()) : 0; };
        x1 = n(a[0]);
        y1 = n(a[1]);
        x2 = n(a[2]);
        y2 = n(a[3]);
    }
    return guiCall([&] {
        QWidget* s = surfaceOf(w);
        if (!s) return false;
        // Makes no layer: a window never drawn on has nothing to erase and is only repainted.
        if (DrawLayer* layer = layerOf(s, false)) {
            QPainter p(&layer->image);
            // In the default mode, painting with a transparent colour would leave the old pixels
            // as they are; this mode clears them.
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            if (whole)
                p.fillRect(layer->image.rect(), Qt::transparent);
            else
                p.fillRect(QRect(toQt(s, {x1, y1}), toQt(s, {x2, y2})).normalized(), Qt::transparent);
            p.end();
            layer->update();
        }
        s->update();
        return true;
    });
}

}  // namespace xpp
