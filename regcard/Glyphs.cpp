/*
 * Paints four button pictures and the window icon in code. Each picture is a pixmap that is filled
 * first and then drawn on in fixed pixel coordinates; later shapes cover earlier ones, so the
 * order of the calls matters. QPixmap needs an existing QGuiApplication, so these functions cannot
 * be used during static initialisation.
 */
#include "regcard/Glyphs.h"

#include <QPainter>

namespace telvanor {

namespace {

QPixmap blank(int size)
{
    QPixmap pm(size, size);
    // A new pixmap holds undefined pixels until it is filled.
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QPixmap PrinterGlyph()
{
    QPixmap pm = blank(24);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(6, 2, 11, 8);   // paper
    p.setBrush(QColor(192, 192, 192));
    // Starts at y 9 while the paper's outline ends at y 10, so the body hides the paper's lower
    // edge.
    p.drawRect(2, 9, 19, 8);   // body
    p.setBrush(Qt::white);
    p.drawRect(6, 15, 11, 6);  // paper coming out
    p.setPen(QColor(0, 128, 0));
    p.drawPoint(18, 11);
    return pm;
}

QPixmap ExitGlyph()
{
    QPixmap pm = blank(24);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(128, 64, 0));
    p.drawRect(5, 2, 12, 19);  // door
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(14, 11, 1, 1);  // handle
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(17, 12, 22, 12);
    p.drawLine(20, 9, 22, 12);
    p.drawLine(20, 15, 22, 12);
    return pm;
}

QPixmap InfoGlyph()
{
    QPixmap pm = blank(24);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(QColor(0, 0, 128));
    p.drawEllipse(2, 2, 19, 19);
    p.fillRect(11, 6, 2, 2, Qt::white);
    p.fillRect(11, 10, 2, 7, Qt::white);
    return pm;
}

QPixmap CancelGlyph()
{
    QPixmap pm = blank(18);
    QPainter p(&pm);
    p.setPen(QPen(QColor(192, 0, 0), 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(4, 4, 13, 13);
    p.drawLine(13, 4, 4, 13);
    return pm;
}

QIcon ProgramIcon()
{
    // The logo's five dots on their lines.
    QPixmap pm(32, 32);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Without a pen, drawRect fills a single column here: x 3 for the first line, the middle of
    // its dot, which spans x 1 to 5.
    for (int i = 0; i < 5; ++i)
        p.drawRect(3 + i * 6, 2, 1, 28);
    const QColor dots[5] = {{0, 128, 0}, {0, 128, 128}, {0, 128, 192}, {128, 128, 192}, {128, 0, 128}};
    const int tops[5] = {4, 18, 24, 11, 4};
    for (int i = 0; i < 5; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(1 + i * 6, tops[i], 5, 5);
    }
    return QIcon(pm);
}

} // namespace telvanor
