/*
 * Answers window-system metrics in pixels and sets or reads back a window's mouse pointer. Style
 * and widget access goes through guiCall, so after the GUI thread has stopped callers get 0, false
 * or {0, 0}. The pointer's type and id are stored as a property on the widget itself, which lets
 * windowPointer return them without translating a cursor back.
 */
#include "platform/gui/gra_screen.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "platform/gui/desktop.h"
#include "platform/gui/pictures.h"

namespace xpp {

int getSystemMetrics(int n) {
    switch (n) {
        case SM_CXSCREEN:
            return desktopSize().width;
        case SM_CYSCREEN:
            return desktopSize().height;
        default:
            break;
    }
    return guiCall([n] {
        QStyle* s = QApplication::style();
        switch (n) {
            case SM_CXVSCROLL:
            case SM_CYHSCROLL:
                return s->pixelMetric(QStyle::PM_ScrollBarExtent);
            case SM_CYCAPTION:
                return s->pixelMetric(QStyle::PM_TitleBarHeight);
            case SM_CXBORDER:
            case SM_CYBORDER:
                return 1;
            case SM_CXDLGFRAME:
            case SM_CYDLGFRAME:
            case SM_CXFRAME:
            case SM_CYFRAME:
                return std::max(1, s->pixelMetric(QStyle::PM_DefaultFrameWidth));
            case SM_CYMENU:
                // An estimate from the style and font: a spacing of 0 and a font height of 17 give
                // 23.
                return s->pixelMetric(QStyle::PM_MenuBarItemSpacing) +
                       QFontMetrics(QApplication::font()).height() + 6;
            default:
                return 0;
        }
    });
}

namespace {
constexpr const char* kPointerProp = "xbpPointer";
}

bool setWindowPointer(const XbpWindowRef& w, int id, int type) {
    if (!w) return false;
    return guiCall([&] {
        QWidget* q = w->widget();
        if (!q) return false;
        if (type == XBPWINDOW_POINTERTYPE_POINTER) {
            q->setCursor(QCursor(guiimpl::picturePixmap(id, 32)));
        } else {
            // Types other than POINTER end here, and an id without a case keeps the arrow. The
            // property below still records the id as given: id 9 shows the arrow but reads back as
            // {1, 9}.
            Qt::CursorShape shape = Qt::ArrowCursor;
            switch (id) {
                case XBPSTATIC_SYSICON_TEXT:
                    shape = Qt::IBeamCursor;
                    break;
                case XBPSTATIC_SYSICON_WAIT:
                    shape = Qt::WaitCursor;
                    break;
                case XBPSTATIC_SYSICON_SIZE:
                    shape = Qt::SizeFDiagCursor;
                    break;
                case XBPSTATIC_SYSICON_MOVE:
                    shape = Qt::SizeAllCursor;
                    break;
                default:
                    break;
            }
            q->setCursor(shape);
        }
        // Type first, then id: windowPointer reads the list by position.
        q->setProperty(kPointerProp, QVariantList{type, id});
        return true;
    });
}

std::pair<int, int> windowPointer(const XbpWindowRef& w) {
    if (!w) return {0, 0};
    return guiCall([&] {
        QWidget* q = w->widget();
        const QVariant v = q ? q->property(kPointerProp) : QVariant();
        // A property never set is invalid; returning here keeps l[0] from indexing an empty list.
        if (!v.isValid()) return std::pair<int, int>{0, 0};
        const auto l = v.toList();
        return std::pair<int, int>{l[0].toInt(), l[1].toInt()};
    });
}

}  // namespace xpp
