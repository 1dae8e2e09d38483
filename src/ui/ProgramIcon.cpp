#include "ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

// The program's icon: a speech bubble with a "Q", drawn once.
QIcon ProgramIcon()
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(4, 4, 56, 46, 12, 12);
    const QPoint tail[3] = {QPoint(16, 46), QPoint(14, 60), QPoint(30, 46)};
    painter.drawPolygon(tail, 3);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(4, 2, 56, 46), Qt::AlignCenter, QStringLiteral("Q"));
    return QIcon(pixmap);
}
