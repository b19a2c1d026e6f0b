// The tool cursors from the resources and the pictures of the buttons.
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <array>

#include "symboleditor/B_edit.h"

// Q_INIT_RESOURCE declares an external function, so this wrapper has to stand outside every
// namespace. Resources linked in from a static library must be registered this way before a ":/"
// path finds them.
static void initSymbolEditorResources()
{
    Q_INIT_RESOURCE(symboleditor);
}

// Resource order gives the numbers 1 ... 10 of the cursor table.
static const char* const kCursorNames[] = {"POINT", "LINE", "RECT", "FRECT", "RRECT",
                                           "FRRECT", "CIRCLE", "FCIRCLE", "MARK", "FILL"};

// Loads a cursor at its first request and keeps it for the run. The array has 11 slots so that the
// number itself is the index and slot 0 stays unused. A number outside 1 ... 10 gives the null
// image, and a picture that could not be read stays null and is tried again at the next call.
static const QImage& cursorImage(int number)
{
    static std::array<QImage, 11> images;
    static const QImage none;
    if (number < 1 || number > 10)
        return none;
    QImage& img = images[size_t(number)];
    if (img.isNull()) {
        initSymbolEditorResources();
        img = QImage(QString(":/cursors/%1.cur").arg(kCursorNames[number - 1]))
                  .convertToFormat(QImage::Format_ARGB32);
    }
    return img;
}

QCursor BEditToolCursor(int number)
{
    // A null image becomes the plain arrow, and any other gets its hot spot in the upper left
    // corner.
    const QImage& img = cursorImage(number);
    if (img.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(img), 0, 0);
}

QPixmap BEditToolGlyph(int number)
{
    const QImage& img = cursorImage(number);
    if (img.isNull())
        return QPixmap();
    // The tool's picture fills the cursor's lower right 16 x 16 cell.
    return QPixmap::fromImage(img.copy(16, 16, 16, 16));
}

QPixmap BEditFunctionGlyph(const QString& name)
{
    // A name without a branch below gives a fully transparent 16 x 16 picture, not a null pixmap.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QColor ink(0, 0, 0), paper(255, 255, 255);
    auto magnifier = [&](bool plus) {
        p.setPen(QPen(ink, 1));
        p.setBrush(paper);
        p.drawEllipse(1, 1, 9, 9);
        p.setPen(QPen(ink, 2));
        p.drawLine(9, 9, 14, 14);
        p.setPen(QPen(ink, 1));
        p.drawLine(3, 5, 8, 5);
        if (plus)
            p.drawLine(5, 3, 5, 8);
    };
    if (name == "B_Erase") {
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(2, 1, 11, 13);
        p.setPen(QPen(QColor(192, 0, 0), 2));
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
    } else if (name == "B_Invert") {
        p.setPen(ink);
        p.setBrush(paper);
        p.drawRect(1, 1, 13, 13);
        p.setBrush(ink);
        p.drawPolygon(QPolygon({QPoint(1, 14), QPoint(14, 1), QPoint(14, 14)}));
    } else if (name == "ZoomMinus") {
        magnifier(false);
    } else if (name == "ZoomPlus") {
        magnifier(true);
    }
    // The painter must let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(img);
}
