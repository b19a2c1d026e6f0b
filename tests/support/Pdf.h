#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>

namespace testenv {
// A page of a PDF file as poppler's pdftoppm renders it at `dpi`, without
// smoothing, so ink is black and paper white; `crop` (pixels at that dpi)
// renders only that part of the page. A null image when it fails.
QImage renderPdfPage(const QString& pdf, int dpi, int page = 1, const QRect& crop = QRect());
// The size of a PDF file's first page in points, as pdfinfo reads it;
// empty when it fails.
QSizeF pdfPageSize(const QString& pdf);
// The bounds of the dark pixels of an image, or of its part `within`
// (null when there are none).
QRect inkBounds(const QImage& img, const QRect& within = QRect());
}
