#include "platform/gui/pictures.h"

#include <QLinearGradient>
#include <QPainter>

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

QIcon pictureIcon(int id) {
    QIcon icon;
    for (int s : {16, 32, 48}) icon.addPixmap(picturePixmap(id, s));
    return icon;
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
