/*
 * Runs poppler's command line tools as child processes to render a PDF page or read the page size,
 * and measures the dark area of an image. A tool that fails or takes over a minute yields a null
 * image or an empty size.
 */
#include "support/Pdf.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>

namespace testenv {

QImage renderPdfPage(const QString& pdf, int dpi, int page, const QRect& crop)
{
    // The directory goes with its contents on return, so the image must be loaded before then.
    QTemporaryDir out;
    if (!out.isValid())
        return {};
    const QString base = out.filePath("page");
    // -singlefile keeps the page number out of the output name; the load below relies on exactly
    // base + ".png".
    QStringList args{"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-png", "-singlefile", "-aa", "no", "-aaVector", "no"};
    if (!crop.isNull())
        args << "-x" << QString::number(crop.x()) << "-y" << QString::number(crop.y()) << "-W"
             << QString::number(crop.width()) << "-H" << QString::number(crop.height());
    args << pdf << base;
    QProcess p;
    p.start("pdftoppm", args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
}

QSizeF pdfPageSize(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QRegularExpression size(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const QRegularExpressionMatch m = size.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QRect inkBounds(const QImage& img, const QRect& within)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    // A `within` wholly outside the image leaves nothing to scan, and the result is null.
    const QRect r = within.isNull() ? rgb.rect() : within & rgb.rect();
    int left = INT_MAX, right = -1, top = -1, bottom = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(line[x]) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                if (top < 0)
                    top = y;
                bottom = y;
            }
    }
    // Both corners are inclusive: dark pixels at (3,5) and (7,9) give a rectangle 5 wide and 5
    // high.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}
