/*
 * Draws the tool buttons' 16 by 16 pictures in code. painters() maps a button name to a function
 * that paints its picture, ToolGlyph runs that function on a transparent image, and
 * ToolGlyphDisabled turns the result grey. The helpers page, resistor and arrow leave their pen or
 * brush set on the painter, and several entries go on drawing with them, so the order of calls
 * inside an entry matters.
 */
#include "editor/Glyphs.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kRed(192, 0, 0);
const QColor kBlue(0, 0, 160);
const QColor kYellow(255, 255, 0);
const QColor kGreen(0, 128, 0);
const QColor kGrey(128, 128, 128);

// With a one-pixel pen drawRect covers w + 1 by h + 1 pixels: 3, 1, 9, 13 fills columns 3 to 12
// and rows 1 to 14.
void page(QPainter& p, int x, int y, int w, int h)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, w, h);
}

// The leads run on row y + 3, and the symbol reaches from x to x + 12. The brush is switched off,
// so what lies beneath shows through the body.
void resistor(QPainter& p, int x, int y)
{
    p.setPen(kInk);
    p.setBrush(Qt::NoBrush);
    p.drawLine(x, y + 3, x + 3, y + 3);
    p.drawRect(x + 3, y + 1, 6, 4);
    p.drawLine(x + 9, y + 3, x + 12, y + 3);
}

void arrow(QPainter& p, QPoint from, QPoint to, const QColor& c)
{
    p.setPen(QPen(c, 1));
    p.drawLine(from, to);
    QPoint d = to - from;
    // n is one step toward the tip, side the same step turned a quarter; the barbs go two steps
    // back and two aside. From 8, 3 to 13, 3 these are 1, 0 and 0, 1, with barbs ending at 11, 5
    // and 11, 1. Equal points give a zero step and leave just a dot.
    QPoint n(d.x() == 0 ? 0 : (d.x() > 0 ? 1 : -1), d.y() == 0 ? 0 : (d.y() > 0 ? 1 : -1));
    QPoint side(-n.y(), n.x());
    p.drawLine(to, to - n * 2 + side * 2);
    p.drawLine(to, to - n * 2 - side * 2);
}

using Painter = std::function<void(QPainter&)>;

const QHash<QString, Painter>& painters()
{
    // Built once, on the first call. The lambdas capture nothing, so they stay valid for the life
    // of the table.
    static const QHash<QString, Painter> table = {
        {"SB_Neu", [](QPainter& p) {
             page(p, 3, 1, 9, 13);
             p.drawLine(9, 1, 12, 4);
         }},
        {"SB_Load", [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(kYellow);
             p.drawRect(1, 5, 11, 8);
             p.drawRect(1, 4, 4, 1);
             arrow(p, QPoint(8, 3), QPoint(13, 3), kGreen);
         }},
        {"SB_Save", [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(kBlue);
             p.drawRect(1, 1, 13, 13);
             p.setBrush(kPaper);
             p.drawRect(3, 1, 9, 5);
             p.setBrush(kGrey);
             p.drawRect(4, 9, 7, 5);
         }},
        {"SB_Print", [](QPainter& p) {
             page(p, 4, 1, 7, 6);
             p.setBrush(kGrey);
             p.drawRect(1, 7, 13, 5);
             page(p, 4, 10, 7, 4);
         }},
        {"SB_Copy", [](QPainter& p) {
             page(p, 1, 1, 8, 9);
             page(p, 6, 5, 8, 9);
             resistor(p, 6, 7);
         }},
        {"SB_Cut", [](QPainter& p) {
             p.setPen(kInk);
             p.drawLine(4, 1, 10, 10);
             p.drawLine(10, 1, 4, 10);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(1, 10, 4, 4);
             p.drawEllipse(9, 10, 4, 4);
         }},
        {"SB_Insert", [](QPainter& p) {
             p.setPen(kInk);
             p.setBrush(QColor(160, 96, 32));
             p.drawRect(1, 2, 10, 12);
             p.setBrush(kGrey);
             p.drawRect(4, 1, 4, 2);
             page(p, 6, 6, 8, 8);
         }},
        {"SB_Del", [](QPainter& p) {
             p.setPen(QPen(kRed, 2));
             p.drawLine(3, 3, 12, 12);
             p.drawLine(12, 3, 3, 12);
         }},
        {"SB_Standard", [](QPainter& p) {
             QPainterPath path;
             path.moveTo(4, 1);
             path.lineTo(4, 13);
             path.lineTo(7, 10);
             path.lineTo(9, 14);
             path.lineTo(11, 13);
             path.lineTo(9, 9);
             path.lineTo(13, 9);
             // Joins 13, 9 back to 4, 1; without it the outline would lack that edge.
             path.closeSubpath();
             p.setPen(kInk);
             p.setBrush(kPaper);
             p.drawPath(path);
         }},
        {"SB_Text", [](QPainter& p) {
             QFont f("Liberation Serif");
             // A size in pixels keeps the letter in proportion to the 16-pixel image whatever the
             // screen's resolution.
             f.setPixelSize(14);
             f.setBold(true);
             p.setFont(f);
             p.setPen(kInk);
             p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, "A");
         }},
        {"SB_Line", [](QPainter& p) {
             p.setPen(kInk);
             p.drawLine(2, 3, 8, 3);
             p.drawLine(8, 3, 8, 12);
             p.drawLine(8, 12, 14, 12);
             p.setBrush(kInk);
             p.drawRect(7, 11, 2, 2);
         }},
        {"SB_Rotate", [](QPainter& p) {
             p.setPen(kBlue);
             p.setBrush(Qt::NoBrush);
             // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock.
             // Starting at 90 and spanning 270 leaves the upper right quarter open, and the arrow
             // sets off from the top, where the arc begins.
             p.drawArc(2, 2, 11, 11, 90 * 16, 270 * 16);
             arrow(p, QPoint(7, 2), QPoint(10, 2), kBlue);
         }},
        {"SB_HSpiegeln", [](QPainter& p) {
             p.setPen(QPen(kGrey, 1, Qt::DotLine));
             p.drawLine(1, 7, 14, 7);
             arrow(p, QPoint(7, 6), QPoint(7, 1), kBlue);
             arrow(p, QPoint(7, 8), QPoint(7, 13), kBlue);
         }},
        {"SB_VSpiegeln", [](QPainter& p) {
             p.setPen(QPen(kGrey, 1, Qt::DotLine));
             p.drawLine(7, 1, 7, 14);
             arrow(p, QPoint(6, 7), QPoint(1, 7), kBlue);
             arrow(p, QPoint(8, 7), QPoint(13, 7), kBlue);
         }},
        {"SB_Gruppieren", [](QPainter& p) {
             p.setPen(QPen(kInk, 1, Qt::DotLine));
             p.setBrush(Qt::NoBrush);
             // 15 rather than 16, because the pen adds a pixel: the frame covers columns and rows
             // 0 to 15, the image's full extent.
             p.drawRect(0, 0, 15, 15);
             resistor(p, 1, 2);
             resistor(p, 2, 8);
         }},
        {"SB_GruppeAufloesen", [](QPainter& p) {
             resistor(p, 0, 1);
             resistor(p, 3, 9);
             p.setPen(kRed);
             p.drawLine(12, 0, 15, 3);
             p.drawLine(15, 0, 12, 3);
         }},
        {"SB_AutoNum", [](QPainter& p) {
             QFont f("Liberation Sans");
             f.setPixelSize(9);
             f.setBold(true);
             p.setFont(f);
             p.setPen(kInk);
             p.drawText(QRect(0, 0, 16, 8), Qt::AlignCenter, "R#");
             p.setPen(kBlue);
             p.drawText(QRect(0, 8, 16, 8), Qt::AlignCenter, "123");
         }},
        {"SB_UserInfo", [](QPainter& p) {
             page(p, 1, 1, 13, 13);
             p.setBrush(Qt::NoBrush);
             p.drawRect(5, 9, 9, 5);
             p.drawLine(5, 11, 14, 11);
             p.drawLine(9, 9, 9, 14);
         }},
        {"SB_SList", [](QPainter& p) {
             page(p, 2, 1, 11, 13);
             p.setPen(kBlue);
             // Three rows, at 4, 7 and 10; the next, 13, is past the limit.
             for (int y = 4; y <= 12; y += 3) {
                 p.drawLine(4, y, 5, y);
                 p.drawLine(7, y, 11, y);
             }
         }},
        {"SB_Raster", [](QPainter& p) {
             p.setPen(kInk);
             for (int y = 2; y <= 14; y += 3)
                 for (int x = 2; x <= 14; x += 3)
                     p.drawPoint(x, y);
         }},
        {"SB_Papier", [](QPainter& p) {
             page(p, 2, 1, 11, 13);
             p.setPen(QPen(kRed, 1, Qt::DashLine));
             p.setBrush(Qt::NoBrush);
             p.drawRect(4, 3, 7, 9);
         }},
    };
    return table;
}

} // namespace

QPixmap ToolGlyph(const QString& buttonName)
{
    QImage img(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so a name without an entry would otherwise yield noise
    // rather than an empty picture.
    img.fill(Qt::transparent);
    auto it = painters().find(buttonName);
    if (it != painters().end()) {
        // The painter ends with this block, before the image is read for the pixmap.
        QPainter p(&img);
        (*it)(p);
    }
    return QPixmap::fromImage(img);
}

QPixmap ToolGlyphDisabled(const QString& buttonName)
{
    // Colours in this format are not premultiplied by alpha, so 128 can be written next to the old
    // alpha as it is.
    QImage img = ToolGlyph(buttonName).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb c = img.pixel(x, y);
            // Transparent pixels are skipped and alpha is kept, so soft letter edges stay soft
            // while ink, paper and colours become the same grey.
            if (qAlpha(c) > 0)
                img.setPixel(x, y, qRgba(128, 128, 128, qAlpha(c)));
        }
    return QPixmap::fromImage(img);
}
