#include "platform/gui/pictures.h"

#include <map>

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>

namespace xpp::guiimpl {

namespace {

QColor tint(int id) {
    return QColor::fromHsv((id * 47) % 360, 140, 200);
}

// The program icon: a small table, a header row over a grid.
void drawTable(QPainter& p, int s) {
    const int m = s / 8, w = s - 2 * m;
    p.fillRect(m, m, w, w, Qt::white);
    p.fillRect(m, m, w, w / 4, QColor(0, 0, 128));
    p.setPen(QColor(0, 0, 128));
    p.drawRect(m, m, w - 1, w - 1);
    for (int i = 1; i < 3; ++i) p.drawLine(m + i * w / 3, m, m + i * w / 3, m + w - 1);
    for (int i = 2; i < 4; ++i) p.drawLine(m, m + i * w / 4, m + w - 1, m + i * w / 4);
}

// The table editor's toolbar pictures (200 to 208) and its pointer (300), drawn on a 32-unit grid.
bool drawToolPicture(QPainter& p, int id) {
    const QColor ink(30, 30, 30), paper(250, 250, 240), blue(40, 90, 170), red(190, 40, 40),
        green(40, 140, 60), yellow(230, 190, 60);
    p.setPen(QPen(ink, 1.5));
    switch (id) {
        case 200:  // open table: an open folder
            p.setBrush(yellow.darker(115));
            p.drawRect(QRectF(4, 9, 22, 16));
            p.setBrush(yellow);
            p.drawPolygon(QPolygonF({QPointF(4, 25), QPointF(9, 13), QPointF(29, 13), QPointF(26, 25)}));
            return true;
        case 201:  // close table: a closed folder with a cross
            p.setBrush(yellow);
            p.drawRect(QRectF(4, 10, 22, 15));
            p.setPen(QPen(red, 2.5));
            p.drawLine(QPointF(19, 17), QPointF(29, 27));
            p.drawLine(QPointF(29, 17), QPointF(19, 27));
            return true;
        case 202:  // exit: a door with an arrow out
            p.setBrush(QColor(150, 100, 60));
            p.drawRect(QRectF(5, 4, 13, 24));
            p.setPen(QPen(green, 2.5));
            p.drawLine(QPointF(14, 16), QPointF(28, 16));
            p.drawLine(QPointF(23, 11), QPointF(28, 16));
            p.drawLine(QPointF(23, 21), QPointF(28, 16));
            return true;
        case 203:  // delete record: a row struck out
        case 204:  // restore record: a row with a turning arrow
            p.setBrush(paper);
            p.drawRect(QRectF(3, 11, 26, 10));
            if (id == 203) {
                p.setPen(QPen(red, 2.5));
                p.drawLine(QPointF(6, 24), QPointF(26, 8));
            } else {
                p.setPen(QPen(green, 2.5));
                p.setBrush(Qt::NoBrush);
                p.drawArc(QRectF(8, 4, 16, 14), 0, 180 * 16);
                p.drawLine(QPointF(8, 11), QPointF(5, 7));
                p.drawLine(QPointF(8, 11), QPointF(12, 8));
            }
            return true;
        case 205:  // scope and filter: a funnel
            p.setBrush(blue.lighter(150));
            p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(28, 6), QPointF(18, 17), QPointF(18, 27),
                                     QPointF(14, 25), QPointF(14, 17)}));
            return true;
        case 206:  // index: cards in order
            for (int k = 0; k < 3; ++k) {
                p.setBrush(paper);
                p.drawRect(QRectF(4 + 4 * k, 4 + 5 * k, 18, 12));
                p.drawLine(QPointF(7 + 4 * k, 9 + 5 * k), QPointF(18 + 4 * k, 9 + 5 * k));
            }
            return true;
        case 207:  // help: a question mark
        {
            p.setBrush(blue);
            p.drawEllipse(QRectF(3, 3, 26, 26));
            p.setPen(Qt::white);
            QFont f = p.font();
            f.setPixelSize(20);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
            return true;
        }
        case 208:  // table structure: a grid with a pencil
            p.setBrush(paper);
            p.drawRect(QRectF(3, 5, 20, 22));
            for (int k = 1; k < 4; ++k) p.drawLine(QPointF(3, 5 + 5.5 * k), QPointF(23, 5 + 5.5 * k));
            p.drawLine(QPointF(11, 5), QPointF(11, 27));
            p.setPen(QPen(red, 3));
            p.drawLine(QPointF(17, 26), QPointF(29, 12));
            return true;
        case 300:  // the toolbar's pointer: a hand-like arrow
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(2, 2), QPointF(2, 24), QPointF(8, 18), QPointF(13, 28),
                                     QPointF(17, 26), QPointF(12, 17), QPointF(20, 17)}));
            return true;
        default:
            return false;
    }
}

}  // namespace

QPixmap picturePixmap(int id, int size) {
    if (id >= 1000) {
        QPixmap pm(320, 200);
        QPainter p(&pm);
        QLinearGradient g(0, 0, 0, 200);
        g.setColorAt(0, QColor(0, 0, 128));
        g.setColorAt(1, QColor(40, 90, 170));
        p.fillRect(pm.rect(), g);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPointSize(20);
        f.setBold(true);
        p.setFont(f);
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("ZYUtility"));
        return pm;
    }
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (id == 100) {
        drawTable(p, size);
        return pm;
    }
    p.save();
    p.scale(size / 32.0, size / 32.0);
    const bool drawn = drawToolPicture(p, id);
    p.restore();
    if (drawn) return pm;
    p.setBrush(tint(id));
    p.setPen(tint(id).darker(150));
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(std::max(6, size / 3));
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::number(id % 100));
    return pm;
}

QPixmap treePicture(int id, int size) {
    struct Desktop {
        const char* themeName;
        QStyle::StandardPixmap fallback;
    };
    // The bitmaps of the directory trees: drive, open folder, folder, then the file kinds (.BMP, .JPG, .GIF,
    // .HTM and any other), as the desktop's icon theme draws them, else the style.
    static constexpr Desktop kTree[] = {
        {"drive-harddisk", QStyle::SP_DriveHDIcon}, {"folder-open", QStyle::SP_DirOpenIcon},
        {"folder", QStyle::SP_DirClosedIcon},       {"image-x-generic", QStyle::SP_FileIcon},
        {"image-x-generic", QStyle::SP_FileIcon},   {"image-x-generic", QStyle::SP_FileIcon},
        {"text-html", QStyle::SP_FileIcon},         {"text-x-generic", QStyle::SP_FileIcon},
    };
    if (id < 100 || id > 107) return picturePixmap(id, size);
    const Desktop& d = kTree[id - 100];
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(d.themeName));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(d.fallback);
    const QPixmap pm = icon.pixmap(size, size);
    return pm.isNull() ? picturePixmap(id, size) : pm;
}

QIcon pictureIcon(int id) {
    // One icon per picture: the toolkit keeps the pixmaps it scales from an icon in its pixmap cache under
    // the icon's identity, so an icon made anew for every button of every window opened left entries behind
    // that no later window found. GUI thread only; never destroyed, as the application is not (Qt's
    // program-wide objects may be gone when static objects are destroyed at exit).
    static auto* const icons = new std::map<int, QIcon>;
    auto [it, made] = icons->try_emplace(id);
    if (made)
        for (int s : {16, 32, 48}) it->second.addPixmap(picturePixmap(id, s));
    return it->second;
}

QPixmap sizeGripPixmap(int size, const QColor& color) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor light = color.lighter(300);
    for (int k = 1; k <= 3; ++k) {
        const int d = k * size / 4;
        p.setPen(light);
        p.drawLine(size - d - 1, size - 1, size - 1, size - d - 1);
        p.setPen(color);
        p.drawLine(size - d, size - 1, size - 1, size - d);
    }
    return pm;
}

}  // namespace xpp::guiimpl
