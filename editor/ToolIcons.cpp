#include "editor/ToolIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon PenIcon()
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A pencil lying from the top right to the bottom left: body, wooden tip, lead.
    const QPolygonF body{{13.5, 1}, {15, 2.5}, {5, 12.5}, {3.5, 11}};
    p.setPen(QPen(Qt::black, 0.8));
    p.setBrush(QColor(240, 190, 40));
    p.drawPolygon(body);
    p.setBrush(QColor(235, 205, 160));
    p.drawPolygon(QPolygonF{{3.5, 11}, {5, 12.5}, {1.5, 14.5}});
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF{{2.3, 13}, {3, 13.7}, {1.5, 14.5}});
    return QIcon(pixmap);
}

QIcon SelectionIcon()
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    // A square drawn with a dotted line.
    for (int i = 2; i <= 13; i += 2) {
        p.fillRect(i, 2, 1, 1, Qt::black);
        p.fillRect(i, 13, 1, 1, Qt::black);
        p.fillRect(2, i, 1, 1, Qt::black);
        p.fillRect(13, i, 1, 1, Qt::black);
    }
    return QIcon(pixmap);
}
