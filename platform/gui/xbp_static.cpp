/*
 * Builds the Qt widget for a static control and puts its caption on it. createWidget() picks a
 * group box, a label or a plain frame from `type`, then hands the widget to applyCaption(), which
 * fills in a title, a text or a picture. setCaption() takes the same path later, so `caption` must
 * hold the new value before applyCaption() reads it. The switch in createWidget() and the casts in
 * applyCaption() have to agree on which widget class a type gets.
 */
#include "platform/gui/xbp_static.h"

#include <algorithm>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>

#include "platform/gui/gui_internal.h"
#include "platform/gui/pictures.h"
#include "platform/gui/qt_colors.h"
#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

// Tests the option bits one axis at a time. When both bits of an axis are set, centring wins: 3
// (CENTER + RIGHT) centres across and stays at the top, 5 (CENTER + VCENTER) centres both ways.
Qt::Alignment alignmentOf(int options) {
    Qt::Alignment a;
    if (options & STATIC_TEXT_CENTER)
        a |= Qt::AlignHCenter;
    else if (options & STATIC_TEXT_RIGHT)
        a |= Qt::AlignRight;
    else
        a |= Qt::AlignLeft;
    if (options & STATIC_TEXT_VCENTER)
        a |= Qt::AlignVCenter;
    else if (options & STATIC_TEXT_BOTTOM)
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    return a;
}

}  // namespace

bool XbpStatic::isSizeGrip() const {
    // The symbol face does not exist here: its glyph "p" is drawn as the mark it stands for.
    const std::string font = setFontCompoundName();
    // The face is what follows the first dot, so "10.Marlett" gives "Marlett"; a name without a
    // dot is taken whole.
    const auto dot = font.find('.');
    const std::string face = dot == std::string::npos ? font : font.substr(dot + 1);
    return equalsIgnoreCase(face, "Marlett") && caption.isString() && caption.str() == "p";
}

bool XbpStatic::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpStatic") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpStatic::createWidget(QWidget* qtParent) {
    QWidget* w = nullptr;
    switch (type) {
        case STATIC_TYPE_GROUPBOX:
            w = new QGroupBox(qtParent);
            break;
        case STATIC_TYPE_TEXT:
        case STATIC_TYPE_ICON:
        case STATIC_TYPE_SYSICON:
        case STATIC_TYPE_BITMAP: {
            auto* label = new QLabel(qtParent);
            label->setAlignment(alignmentOf(options));
            label->setWordWrap(options & STATIC_TEXT_WORDBREAK);
            // Without this Qt guesses the format, and a caption that contains tags such as "<b>"
            // would be shown as rich text.
            label->setTextFormat(Qt::PlainText);
            w = label;
            break;
        }
        // A type outside the enum also lands here and stays a frame without a style.
        default: {
            auto* frame = new QFrame(qtParent);
            switch (type) {
                case STATIC_TYPE_RAISEDBOX:
                    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
                    break;
                case STATIC_TYPE_RECESSEDBOX:
                    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                    break;
                case STATIC_TYPE_RAISEDRECT:
                    frame->setFrameStyle(QFrame::Box | QFrame::Raised);
                    break;
                case STATIC_TYPE_RECESSEDRECT:
                    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
                    break;
                case STATIC_TYPE_FGNDFRAME:
                case STATIC_TYPE_BGNDFRAME:
                case STATIC_TYPE_HALFTONEFRAME:
                    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
                    break;
                case STATIC_TYPE_FGNDRECT:
                case STATIC_TYPE_HALFTONERECT:
                    frame->setAutoFillBackground(true);
                    // The background is painted in the palette's text colour, which makes the
                    // rectangle solid foreground.
                    frame->setBackgroundRole(QPalette::WindowText);
                    break;
                case STATIC_TYPE_BGNDRECT:
                    frame->setAutoFillBackground(true);
                    break;
                default:
                    break;
            }
            w = frame;
        }
    }
    w->setFocusPolicy(Qt::NoFocus);
    if (!qtParent) {
        // On the desktop a static is a tip: frameless, never active, without a task-list entry.
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    applyCaption(w);
    return w;
}

// Works on the widget passed in, so that createWidget() can call it before it returns. Plain
// frames are neither group box nor label and show no caption.
void XbpStatic::applyCaption(QWidget* w) {
    if (auto* box = qobject_cast<QGroupBox*>(w)) {
        box->setTitle(caption.isString() ? guiimpl::toQt(caption.str()) : QString());
        return;
    }
    auto* label = qobject_cast<QLabel*>(w);
    if (!label) return;
    // Must come before the plain text case, which would show the letter "p".
    if (type == STATIC_TYPE_TEXT && isSizeGrip()) {
        const QSize at = label->size().isEmpty() ? QSize(size.width, size.height) : label->size();
        // The mark is square on the shorter edge, at least 1: a 20 by 16 label gives 16.
        const int side = std::max(1, std::min(at.width(), at.height()));
        label->setPixmap(guiimpl::sizeGripPixmap(side, label->palette().color(QPalette::WindowText)));
    } else if (type == STATIC_TYPE_TEXT) {
        label->setText(caption.isString() ? guiimpl::toQt(caption.str()) : QString());
    } else if (caption.isNumber()) {
        const int id = int(caption.num());
        label->setPixmap(type == STATIC_TYPE_BITMAP ? guiimpl::picturePixmap(id)
                                                    : guiimpl::picturePixmap(id, 32));
    }
    if (autoSize) {
        const QSize hint = label->sizeHint();
        label->resize(hint);
        // Placed after the resize, so that the position is worked out with the new size.
        guiimpl::placeChild(label);
    }
}

void XbpStatic::create() {
    XbpWindow::create();
    // createWidget() has applied the caption once already; an autoSize label is measured again
    // after the base create() has run.
    if (autoSize) withWidget([&](QWidget* w) { applyCaption(w); });
}

bool XbpStatic::setCaption(const Value& c) {
    caption = c;
    return withWidget([&](QWidget* w) { applyCaption(w); });
}

QWidget* XbpStatic::childContainer() const {
    return widget();
}

}  // namespace xpp
