/*
 * Paints the program's icon in code, a speech bubble with a letter, coloured by status.
 * ProgramIcon calls ProgramImage once per size and gathers the results in one QIcon; nothing is
 * cached, so each call paints anew.
 */
#include "ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

// Drawn on a 64 × 64 grid; data/icons/quillon.svg is the same drawing for the desktop.
QImage ProgramImage(int ASize, TIconKind AKind)
{
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Everything below is in grid units, font and pens included: at ASize 16 the factor is 0.25,
    // so the 34-unit letter becomes 8.5 pixels.
    painter.scale(ASize / 64.0, ASize / 64.0);
    const QColor colour = AKind == TIconKind::Busy   ? QColor(0xb3, 0x26, 0x1e)
                          : AKind == TIconKind::Away ? QColor(0xb8, 0x6e, 0x00)
                                                     : QColor(0x1f, 0x5f, 0xa8);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 46), 12, 12);
    // The tail starts at 46, inside the bubble that ends at 50, so no gap shows.
    const QPointF tail[3] = {QPointF(16, 46), QPointF(14, 60), QPointF(30, 46)};
    painter.drawPolygon(tail, 3);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(4, 2, 56, 46), Qt::AlignCenter, QStringLiteral("Q"));
    if (AKind != TIconKind::Online) {
        // A badge in the lower right corner: white disc, ringed in the status colour.
        painter.setPen(QPen(colour, 3));
        painter.setBrush(Qt::white);
        // Radius 12 plus half the pen reaches 63.5, just inside the grid.
        painter.drawEllipse(QPointF(50, 50), 12, 12);
        painter.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap));
        if (AKind == TIconKind::Away) {
            painter.drawLine(QPointF(50, 50), QPointF(50, 42));
            painter.drawLine(QPointF(50, 50), QPointF(56, 53));
        } else {
            // A new kind would land here too, but in blue.
            painter.drawLine(QPointF(43, 50), QPointF(57, 50));
        }
    }
    painter.end();
    return image;
}

QIcon ProgramIcon(TIconKind AKind)
{
    QIcon icon;
    // QPixmap needs a running QGuiApplication.
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(ProgramImage(size, AKind)));
    return icon;
}
